/*
 * Turns typed hex digits or ANSI text into a BytePattern, one set of accepted byte values per
 * position, and tests such a pattern against bytes. ParseHexPattern and TextPattern both build a
 * vector of sets and move it into the pattern only once every check has passed. Until then a
 * failed check leaves through Refuse, so a result carries either a pattern or a sentence for the
 * user.
 */
#include "hexeditor/document/byte_pattern.h"

#include "hexeditor/document/hex_pairs.h"
#include "platform/posix/code_pages.h"
#include "platform/posix/hex_bytes.h"
#include "platform/posix/utf8.h"

#include <algorithm>

namespace quorvane {

bool BytePattern::MatchesAt(std::span<const std::uint8_t> bytes) const
{
    if (bytes.size() < m_positions.size())
        return false;
    // The comparison runs over the pattern's positions, not the bytes, so bytes beyond Length()
    // are ignored. The size check above is what keeps it from reading past the span. An empty
    // pattern matches anything, even an empty span.
    return std::equal(m_positions.begin(), m_positions.end(), bytes.begin(),
                      [](const ByteSet &set, std::uint8_t b) { return set[b]; });
}

namespace {

[[nodiscard]] std::string PatternTooLongText(std::size_t length)
{
    return "The pattern is " + std::to_string(length) + " bytes long; it may be at most " +
           std::to_string(kMaxPatternBytes) + " bytes.";
}

constexpr std::string_view kHexHint = "Type hex bytes such as 0A 1B 2C; ?? stands for any byte.";

[[nodiscard]] PatternParse Refuse(std::string error)
{
    return {std::nullopt, std::move(error)};
}

[[nodiscard]] std::string Quoted(std::string_view text)
{
    return "\u201C" + std::string(text) + "\u201D";
}

[[nodiscard]] const char *TranslationName(TTranslationType translation)
{
    switch (translation) {
    case ttAnsi:
        return "ANSI";
    case ttDos8:
        return "OEM";
    case ttASCII:
        return "ASCII";
    case ttMac:
        return "Mac";
    case ttEBCDIC:
        return "EBCDIC";
    }
    return "this";
}

// How a refusal names an ANSI character: itself where it can be shown,
// else its code, since a control character would not show in quotes.
[[nodiscard]] std::string CharacterName(AnsiChar c)
{
    // Zero stands for "cannot be shown". The substitute counts as a failed conversion too, unless
    // c is the substitute itself, which is quoted like other characters.
    const char32_t shown = c < 0x20 || c == 0x7F ? 0 : AnsiToUnicode(c);
    if (shown == 0 || (shown == kCodePageSubstitute && c != kCodePageSubstitute))
        return "The character " + HexBytes(std::span(&c, 1));
    return Quoted(Utf8Text(shown));
}

} // namespace

PatternParse ParseHexPattern(std::string_view text)
{
    std::vector<ByteSet> positions;
    // A text past the limit is read to its end all the same: its mistakes
    // are named first, and then its true length.
    const HexPairsRead read = ReadHexPairs(text, HexWildcards::Accepted, [&](std::optional<std::uint8_t> value) {
        // Positions past the limit are dropped, which bounds the memory. With 32769 pairs the
        // vector stops at 32768 while read.count reaches 32769, and the length check below refuses
        // the text.
        if (positions.size() >= kMaxPatternBytes)
            return;
        // The new set starts with no value accepted: 0A sets bit 10 alone, while a wildcard
        // arrives without a value and sets all 256 bits.
        ByteSet &accepted = positions.emplace_back();
        if (value)
            accepted.set(*value);
        else
            accepted.set();
    });
    if (!read.error.empty())
        return Refuse(read.error);
    if (read.count == 0)
        return Refuse(std::string(kHexHint));
    if (read.count > kMaxPatternBytes)
        return Refuse(PatternTooLongText(read.count));
    return {BytePattern(std::move(positions)), {}};
}

PatternParse TextPattern(std::span<const AnsiChar> text, TTranslationType translation, bool ignoreCase)
{
    if (text.empty())
        return Refuse("Type the text to search for.");
    if (text.size() > kMaxPatternBytes)
        return Refuse(PatternTooLongText(text.size()));
    std::vector<ByteSet> positions;
    positions.reserve(text.size());
    for (const AnsiChar c : text) {
        const auto typed = FaithfulTypedByte(c, translation);
        if (!typed)
            return Refuse(CharacterName(c) + " cannot be searched for in the " + TranslationName(translation) +
                          " translation.");
        ByteSet &set = positions.emplace_back();
        set.set(*typed);
        // The typed byte is already in the set, so an other case that cannot be typed is left out
        // rather than refused. Under ttAnsi, 'a' accepts 0x61 and 0x41; a digit is its own other
        // case and sets the same bit twice.
        if (ignoreCase) {
            if (const auto other = FaithfulTypedByte(AnsiOtherCase(c), translation))
                set.set(*other);
        }
    }
    return {BytePattern(std::move(positions)), {}};
}

} // namespace quorvane
