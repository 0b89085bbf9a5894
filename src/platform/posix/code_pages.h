#pragma once

// The two code pages the hex editor treats as the system's: Windows-1252 as
// the ANSI code page and code page 437 as the OEM (DOS) one. Conversions are
// one character to one character; a character the other page lacks becomes
// kCodePageSubstitute, and 0 stays 0. The tables come from glibc's iconv
// once, at first use; a missing converter raises std::runtime_error.

#include <cstdint>
#include <optional>

namespace quorvane {

inline constexpr std::uint8_t kCodePageSubstitute = '?';

// OEM byte to the ANSI byte of the same character.
[[nodiscard]] std::uint8_t ConvertOemToAnsi(std::uint8_t oem);
// ANSI byte to the OEM byte of the same character.
[[nodiscard]] std::uint8_t ConvertAnsiToOem(std::uint8_t ansi);
// The Unicode character an ANSI byte stands for, for drawing. The five codes
// Windows-1252 leaves undefined give kCodePageSubstitute.
[[nodiscard]] char32_t AnsiToUnicode(std::uint8_t ansi);
// The ANSI byte of a Unicode character, if the page has it (typed keys,
// searched text).
[[nodiscard]] std::optional<std::uint8_t> UnicodeToAnsi(char32_t ch);

} // namespace quorvane
