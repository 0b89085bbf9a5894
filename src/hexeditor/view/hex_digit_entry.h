#pragma once
// The arithmetic of typing hex digits into the hex pane: which characters are
// digits, and the byte a digit makes when it overwrites one nibble or starts
// a new byte.

#include <cstdint>
#include <optional>

namespace quorvane {

// The value of a hex digit character, either case; nothing for any other.
[[nodiscard]] std::optional<int> HexDigitValue(std::uint8_t ch);

// Old with its high (HighNibble) or low nibble replaced by Digit.
[[nodiscard]] std::uint8_t OverwriteNibble(std::uint8_t old, int digit, bool highNibble);

// A new byte that holds Digit in the nibble shown in a pair's first column
// and 0 in the other; SwapNibbles puts the low nibble first.
[[nodiscard]] std::uint8_t FirstColumnByte(int digit, bool swapNibbles);

} // namespace quorvane
