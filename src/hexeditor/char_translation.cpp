/*
 * Converts single bytes to ANSI characters and back under a chosen translation; ttDos8 and ttASCII
 * share the OEM conversion, the others use the value itself or a table.
 */
#include "hexeditor/char_translation.h"

#include "hexeditor/translation_tables.h"
#include "platform/posix/code_pages.h"

namespace quorvane {

AnsiChar OemCharToAnsi(std::uint8_t c)
{
    return ConvertOemToAnsi(c);
}

std::uint8_t AnsiCharToOem(AnsiChar c)
{
    return ConvertAnsiToOem(c);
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
        // The table starts at 0x80, so byte 0x85 reads entry 5.
        c = b < 0x80 ? b : MacToAnsi[b - 0x80u];
        break;
    case ttEBCDIC:
        // A zero entry yields MaskChar even when MaskWhiteSpaces is false.
        c = EbcdicToAnsi[b] != 0 ? EbcdicToAnsi[b] : MaskChar;
        break;
    }
    // Tests the translated character, not b; a space (0x20) stays.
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
        // 0x7F is still converted; 0x80 gives 0.
        return c < 0x20 || c > 0x7F ? 0 : AnsiCharToOem(c);
    case ttMac:
        if (c < 0x20)
            return 0;
        return c < 0x80 ? c : AnsiToMac[c - 0x80u];
    case ttEBCDIC:
        return AnsiToEbcdic[c];
    }
    return 0;
}

} // namespace quorvane
