#include "hexeditor/document/byte_pattern.h"

#include "platform/posix/code_pages.h"
#include "platform/posix/hex_bytes.h"
#include "platform/posix/utf8.h"

#include <algorithm>

namespace quorvane {

bool BytePattern::MatchesAt(std::span<const std::uint8_t> bytes) const
{
    if (bytes.size() < m_positions.size())
        return false;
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

[[nodiscard]] bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

[[nodiscard]] std::optional<int> HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return std::nullopt;
}

// The typed characters other than blanks, one at a time, each as its UTF-8
// bytes, so that a refusal quotes what the user typed.
class Symbols {
public:
    explicit Symbols(std::string_view text) : m_text(text) {}
    // The next symbol; empty at the end of the text.
    [[nodiscard]] std::string_view Next()
    {
        while (m_at < m_text.size()) {
            const std::size_t start = m_at;
            m_at = CharacterEnd(m_text, m_at);
            if (!IsBlank(m_text[start]))
                return m_text.substr(start, m_at - start);
        }
        return {};
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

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
    const char32_t shown = c < 0x20 || c == 0x7F ? 0 : AnsiToUnicode(c);
    if (shown == 0 || (shown == kCodePageSubstitute && c != kCodePageSubstitute))
        return "The character " + HexBytes(std::span(&c, 1));
    return Quoted(Utf8Text(shown));
}

// The byte typing c stores under the translation, when it can be typed.
// A character the OEM code page lacks would be typed as its substitute '?':
// searching for that would find question marks, so it counts as untypable.
[[nodiscard]] std::optional<std::uint8_t> TypedByte(AnsiChar c, TTranslationType translation)
{
    const std::uint8_t b = TranslateFromAnsiChar(c, translation);
    if (b < 0x20 || (b == kCodePageSubstitute && c != kCodePageSubstitute))
        return std::nullopt;
    return b;
}

} // namespace

PatternParse ParseHexPattern(std::string_view text)
{
    Symbols symbols(text);
    std::vector<ByteSet> positions;
    // A text past the limit is read to its end all the same: its mistakes
    // are named first, and then its true length.
    std::size_t length = 0;
    for (std::string_view high = symbols.Next(); !high.empty(); high = symbols.Next(), ++length) {
        const std::string_view low = symbols.Next();
        if (low.empty()) {
            if (high.size() == 1 && HexValue(high[0]))
                return Refuse("The last byte has only one digit.");
            if (high == "?")
                return Refuse(Quoted(high) + " is not a hex byte; ?? stands for any byte.");
            return Refuse(Quoted(high) + " is not a hex byte.");
        }
        const std::string pair = std::string(high) + std::string(low);
        ByteSet accepted;
        if (pair == "??") {
            accepted.set();
        } else {
            const auto h = high.size() == 1 ? HexValue(high[0]) : std::nullopt;
            const auto l = low.size() == 1 ? HexValue(low[0]) : std::nullopt;
            if (!h || !l) {
                if (pair.find('?') != std::string::npos && pair.size() == 2 && (h || l))
                    return Refuse(Quoted(pair) + " is not a hex byte; ?? stands for any byte.");
                return Refuse(Quoted(pair) + " is not a hex byte.");
            }
            accepted.set(static_cast<std::size_t>(*h * 16 + *l));
        }
        if (length < kMaxPatternBytes)
            positions.push_back(accepted);
    }
    if (length == 0)
        return Refuse(std::string(kHexHint));
    if (length > kMaxPatternBytes)
        return Refuse(PatternTooLongText(length));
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
        const auto typed = TypedByte(c, translation);
        if (!typed)
            return Refuse(CharacterName(c) + " cannot be searched for in the " + TranslationName(translation) +
                          " translation.");
        ByteSet &set = positions.emplace_back();
        set.set(*typed);
        if (ignoreCase) {
            if (const auto other = TypedByte(AnsiOtherCase(c), translation))
                set.set(*other);
        }
    }
    return {BytePattern(std::move(positions)), {}};
}

} // namespace quorvane
