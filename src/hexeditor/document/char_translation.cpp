/*
 * Converts single characters between ANSI and the document's character set in both directions, and
 * finds a letter's other case. The functions keep no state. TranslateFromAnsiChar answers 0 where
 * a character has no byte to store, and FaithfulTypedByte builds on it to tell real conversions
 * from failed or approximate ones.
 */
#include "hexeditor/document/char_translation.h"

#include "hexeditor/document/translation_tables.h"
#include "platform/posix/code_pages.h"

#include <utility>

namespace quorvane {

AnsiChar OemCharToAnsi(std::uint8_t c)
{
    return ConvertOemToAnsi(c);
}

std::uint8_t AnsiCharToOem(AnsiChar c)
{
    return ConvertAnsiToOem(c);
}

std::optional<std::uint8_t> FaithfulTypedByte(AnsiChar c, TTranslationType Translation)
{
    const std::uint8_t b = TranslateFromAnsiChar(c, Translation);
    // The first test catches the 0 for "no byte" along with every other control value. The second
    // catches a character replaced by the substitute, while the substitute typed as itself passes.
    if (b < 0x20 || (b == kCodePageSubstitute && c != kCodePageSubstitute))
        return std::nullopt;
    return b;
}

AnsiChar TranslateToAnsiChar(std::uint8_t b, TTranslationType Translation, bool MaskWhiteSpaces, AnsiChar MaskChar)
{
    AnsiChar c = b;
    switch (Translation) {
    case ttAnsi:
        break;
    case ttDos8:
        c = OemCharToAnsi(b);
        break;
    case ttASCII:
        c = b <= 0x7F ? OemCharToAnsi(b) : MaskChar;
        break;
    case ttMac:
        c = b < 0x80 ? b : MacToAnsi[b - 0x80u];
        break;
    case ttEBCDIC:
        // A zero table entry means the byte has no ANSI character, so it is masked even when
        // MaskWhiteSpaces is false.
        c = EbcdicToAnsi[b] != 0 ? EbcdicToAnsi[b] : MaskChar;
        break;
    }
    // This looks at the translated character, not at the document's byte, so it must follow the
    // switch.
    if (MaskWhiteSpaces && c < 0x20)
        c = MaskChar;
    return c;
}

std::uint8_t TranslateFromAnsiChar(AnsiChar c, TTranslationType Translation)
{
    switch (Translation) {
    case ttAnsi:
        return c < 0x20 ? 0 : c;
    case ttDos8:
        return c < 0x20 ? 0 : AnsiCharToOem(c);
    case ttASCII:
        return c < 0x20 || c > 0x7F ? 0 : AnsiCharToOem(c);
    case ttMac:
        if (c < 0x20)
            return 0;
        return c < 0x80 ? c : AnsiToMac[c - 0x80u];
    case ttEBCDIC:
        // Control characters are not filtered here as in the other cases; the table alone decides.
        return AnsiToEbcdic[c];
    }
    return 0;
}

AnsiChar AnsiOtherCase(AnsiChar c)
{
    // The letters outside the two Latin-1 blocks: Š, Œ, Ž and Ÿ.
    static constexpr std::pair<AnsiChar, AnsiChar> kPairs[] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
    for (const auto &[upper, lower] : kPairs) {
        if (c == upper)
            return lower;
        if (c == lower)
            return upper;
    }
    // × and ÷ sit among the accented letters but have no case.
    if (c == 0xD7 || c == 0xF7)
        return c;
    // Both blocks keep their cases 0x20 apart, so 0xC9 becomes 0xE9 and back. 0xDF lies in neither
    // range and is returned unchanged; 0xFF was paired with 0x9F above.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE))
        return static_cast<AnsiChar>(c + 0x20);
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE))
        return static_cast<AnsiChar>(c - 0x20);
    return c;
}

} // namespace quorvane
