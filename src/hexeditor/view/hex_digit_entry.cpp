/*
 * Turns typed characters into digit values and places a digit in a byte. The two byte functions
 * expect a digit from 0 to 15, as HexDigitValue returns it.
 */
#include "hexeditor/view/hex_digit_entry.h"

#include <string_view>

namespace quorvane {

std::optional<int> HexDigitValue(std::uint8_t ch)
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const char upper = (ch >= 'a' && ch <= 'f') ? static_cast<char>(ch - 'a' + 'A') : static_cast<char>(ch);
    const auto pos = kDigits.find(upper);
    if (pos == std::string_view::npos)
        return std::nullopt;
    return static_cast<int>(pos);
}

std::uint8_t OverwriteNibble(std::uint8_t old, int digit, bool highNibble)
{
    // Digit 5 typed over 0x3A gives 0x5A as high nibble and 0x35 as low.
    if (highNibble)
        return static_cast<std::uint8_t>(digit * 16 + (old % 16));
    return static_cast<std::uint8_t>((old & 0xF0) + digit);
}

std::uint8_t FirstColumnByte(int digit, bool swapNibbles)
{
    return static_cast<std::uint8_t>(swapNibbles ? digit : digit * 16);
}

} // namespace quorvane
