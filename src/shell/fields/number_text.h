#pragma once

// Numbers as the window reads and writes them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The run-time library's text-to-integer rules: leading blanks (0x20 only)
// skipped; then either an optional sign and decimal digits fitting a 32-bit
// signed integer, or one of the prefixes "$", "x", "X", "0x", "0X" and at
// least one hexadecimal digit, up to 32 bits (read as two's complement); no
// sign before a prefix and nothing after the digits. "0251" is decimal.
[[nodiscard]] std::optional<std::int32_t> TextToInt(std::string_view text);

// An offset in a file of any size, written as TextToInt reads a number but
// up to 2^63 - 1 and never below 0: decimal with an optional "+", or
// hexadecimal after one of the same prefixes, whose digits here are the
// offset itself rather than 32 bits of two's complement.
[[nodiscard]] std::optional<std::int64_t> TextToFileOffset(std::string_view text);

// Upper-case hexadecimal, padded with zeros to at least `minDigits`, never cut.
[[nodiscard]] std::string HexText(std::uint32_t value, int minDigits);

} // namespace quorvane
