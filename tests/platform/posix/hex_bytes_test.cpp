/*
 * Turns bytes and single digits into hexadecimal text and compares it with literal strings, with
 * and without a separator and for empty input.
 */
#include "platform/posix/hex_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

TEST(HexBytesTest, TwoUpperCaseDigitsPerByteEachFollowedByTheSeparator)
{
    // 0x00 and 0x0A would lose a digit without padding to two.
    const std::vector<std::uint8_t> bytes{0x00, 0x0A, 0xFF, 0x5c, 0xA0};
    EXPECT_EQ(HexBytes(bytes), "000AFF5CA0");
    EXPECT_EQ(HexBytes(bytes, " "), "00 0A FF 5C A0 ");
    EXPECT_EQ(HexBytes(bytes, ", "), "00, 0A, FF, 5C, A0, ");
    EXPECT_EQ(HexBytes({}), "");
    EXPECT_EQ(HexBytes({}, " "), "");

    std::string line = "DATA: ";
    // The text already in line must stay in front.
    AppendHexBytes(line, bytes);
    EXPECT_EQ(line, "DATA: 000AFF5CA0");

    std::string every;
    for (int value = 0; value < 16; ++value)
        every += HexDigit(static_cast<unsigned>(value));
    EXPECT_EQ(every, "0123456789ABCDEF");
    EXPECT_EQ(HexDigit(0xAB), 'B'); // only the low four bits count
}

} // namespace
} // namespace quorvane
