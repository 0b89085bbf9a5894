#pragma once

// Between document bytes and the characters of the character pane. Shown and
// typed characters are always ANSI (Windows-1252) codes; Translation picks
// how a byte is read: as ANSI, as OEM code page 437, as 7-bit ASCII, as Mac
// OS Roman or as EBCDIC.

#include <cstdint>
#include <optional>

namespace quorvane {

enum TTranslationType : std::uint8_t { ttAnsi, ttDos8, ttASCII, ttMac, ttEBCDIC };

// One ANSI character as a byte.
using AnsiChar = std::uint8_t;

// The ANSI character drawn for the document byte b. With MaskWhiteSpaces,
// any result below 0x20 is shown as MaskChar.
[[nodiscard]] AnsiChar TranslateToAnsiChar(std::uint8_t b, TTranslationType Translation, bool MaskWhiteSpaces,
                                           AnsiChar MaskChar);
// The byte stored for the typed ANSI character c; below 0x20 means the
// character cannot be entered and the key is to be ignored.
[[nodiscard]] std::uint8_t TranslateFromAnsiChar(AnsiChar c, TTranslationType Translation);

// The byte typing c stores, when what it stores stands for c: nothing for a
// character the translation cannot store (a result below 0x20), nor for one
// the OEM page lacks, which typing would store as its substitute '?'.
// Searched and pasted text goes by this, so it never finds or writes
// question marks in place of other characters.
[[nodiscard]] std::optional<std::uint8_t> FaithfulTypedByte(AnsiChar c, TTranslationType Translation);

// The Windows-1252 letter of the other case (A and a, É and é, Š and
// š, Ÿ and ÿ); any other character is returned as it is.
[[nodiscard]] AnsiChar AnsiOtherCase(AnsiChar c);

// One character through the OEM-to-ANSI and ANSI-to-OEM conversions; 0
// stays 0.
[[nodiscard]] AnsiChar OemCharToAnsi(std::uint8_t c);
[[nodiscard]] std::uint8_t AnsiCharToOem(AnsiChar c);

} // namespace quorvane
