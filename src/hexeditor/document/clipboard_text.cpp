/*
 * Converts document bytes to clipboard text and back, as hex pairs or as characters. Copying makes
 * a text of whatever bytes it is given, while pasting is all or nothing: one unit that cannot be
 * stored ends it without a result. Characters pass through ANSI in both directions, so the
 * translation never deals with Unicode.
 */
#include "hexeditor/document/clipboard_text.h"

#include "hexeditor/document/hex_pairs.h"
#include "platform/posix/code_pages.h"
#include "platform/posix/hex_bytes.h"
#include "platform/posix/utf8.h"

namespace quorvane {

std::string HexCopyText(std::span<const std::uint8_t> bytes)
{
    std::string text;
    AppendHexBytes(text, bytes, " ");
    // The separator follows each pair, so the last blank is dropped; without bytes there is none
    // to drop.
    if (!text.empty())
        text.pop_back();
    return text;
}

std::string CharacterCopyText(std::span<const std::uint8_t> bytes, TTranslationType translation,
                              bool maskWhiteSpaces, AnsiChar maskChar)
{
    std::string text;
    text.reserve(bytes.size());
    for (const std::uint8_t b : bytes)
        AppendUtf8(text, AnsiToUnicode(TranslateToAnsiChar(b, translation, maskWhiteSpaces, maskChar)));
    return text;
}

std::optional<std::vector<std::uint8_t>> HexPasteBytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    const HexPairsRead read = ReadHexPairs(text, HexWildcards::Refused, [&](std::optional<std::uint8_t> value) {
        bytes.push_back(*value);
    });
    if (!read.error.empty() || bytes.empty())
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> CharacterPasteBytes(std::string_view text, TTranslationType translation)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = NextCodePoint(text, at);
        if (!c)
            return std::nullopt;
        const std::optional<std::uint8_t> ansi = UnicodeToAnsi(*c);
        if (!ansi)
            return std::nullopt;
        const std::optional<std::uint8_t> typed = FaithfulTypedByte(*ansi, translation);
        if (!typed)
            return std::nullopt;
        bytes.push_back(*typed);
    }
    if (bytes.empty())
        return std::nullopt;
    return bytes;
}

} // namespace quorvane
