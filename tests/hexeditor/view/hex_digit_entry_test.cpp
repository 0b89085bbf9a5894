/*
 * Checks how a typed character becomes a digit value and how that digit is placed in one nibble of
 * a byte.
 */
#include "hexeditor/view/hex_digit_entry.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(HexDigitValue, AcceptsBothCasesAndNothingElse)
{
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int ch = 0; ch < 256; ++ch) {
        std::optional<int> expected;
        if (ch >= '0' && ch <= '9')
            expected = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            expected = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            expected = ch - 'A' + 10;
        EXPECT_EQ(HexDigitValue(static_cast<std::uint8_t>(ch)), expected) << ch;
    }
}

TEST(OverwriteNibble, ReplacesTheNibbleUnderTheCursor)
{
    // Typing A then 5 over 0x3C gives 0xAC, then 0xA5.
    EXPECT_EQ(OverwriteNibble(0x3C, 0xA, true), 0xAC);
    EXPECT_EQ(OverwriteNibble(0xAC, 0x5, false), 0xA5);
    EXPECT_EQ(OverwriteNibble(0x3C, 0xA, false), 0x3A);
    EXPECT_EQ(OverwriteNibble(0xFF, 0x0, true), 0x0F);
}

TEST(FirstColumnByte, PutsTheDigitInTheFirstColumnsNibble)
{
    // The other nibble starts as zero.
    EXPECT_EQ(FirstColumnByte(7, false), 0x70);
    EXPECT_EQ(FirstColumnByte(7, true), 0x07);
    EXPECT_EQ(FirstColumnByte(0xF, false), 0xF0);
}

} // namespace
} // namespace quorvane
