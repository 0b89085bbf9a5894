/*
 * Fixes, row by row, how typed text becomes a number and how a number becomes hex text. Both
 * readers take decimal and the prefixes $, x and 0x, but part ways at the limits: TextToInt fills
 * 32 bits and may return a negative, while TextToFileOffset goes up to 63 bits and refuses any
 * minus sign.
 */
#include "shell/fields/number_text.h"

#include <gtest/gtest.h>

#include <climits>

namespace quorvane {
namespace {

TEST(TextToIntTest, FollowsTheRunTimeLibraryRules)
{
    // Leading spaces are skipped, but a tab or a trailing space is an error, and a sign may stand
    // only before decimal digits. Hex may use all 32 bits, so $80000000 is INT_MIN, whereas
    // decimal 2147483648 is out of range. The value counts, not the digits: $000000001 has nine
    // and is 1, $100000000 needs a 33rd bit and fails.
    const struct {
        const char *text;
        std::optional<std::int32_t> value;
    } cases[] = {
        // The spellings of field 251.
        {"251", 251}, {"$FB", 251}, {"$fb", 251}, {"xFB", 251}, {"XfB", 251}, {"0xFB", 251}, {"0XFB", 251},
        {"+251", 251}, {"0251", 251}, {" 251", 251}, {"   $FB", 251}, {"00251", 251},
        // Zero and negatives.
        {"0", 0}, {"-0", 0}, {"$0", 0}, {"-1", -1}, {"+0", 0},
        // Range limits.
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"$7FFFFFFF", INT_MAX}, {"$FFFFFFFF", -1},
        {"$80000000", INT_MIN}, {"$000000001", 1}, {"0x0", 0},
        // Errors.
        {"", std::nullopt}, {" ", std::nullopt}, {"251 ", std::nullopt}, {"$", std::nullopt},
        {"x", std::nullopt}, {"0x", std::nullopt}, {"-$1", std::nullopt}, {"+$1", std::nullopt},
        {"-0x1", std::nullopt}, {"12a", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt},
        {"\t251", std::nullopt}, {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt}, {"$G", std::nullopt}, {"1 2", std::nullopt}, {"+-1", std::nullopt},
        {"$ 1", std::nullopt}, {"0 x1", std::nullopt}, {"1.0", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    // Comparing optionals keeps refused text apart from a genuine 0.
    for (const auto &c : cases)
        EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
}

// An offset in a file of any size: the forms TextToInt reads, up to 63 bits,
// never negative.
TEST(TextToFileOffsetTest, ReadsTheWindowsFormsUpToSixtyThreeBits)
{
    // $FFFFFFFF is 4294967295 here but -1 in TextToInt, and "-0" is refused here though TextToInt
    // reads it as 0. The largest hex value is $7FFFFFFFFFFFFFFF; one more would need bit 63.
    const struct {
        const char *text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"251", 251}, {"$FB", 251}, {"xfb", 251}, {"0XFB", 251}, {"+251", 251}, {" 0251", 251}, {"0", 0},
        // Past 32 bits, where TextToInt gives up or reads two's complement.
        {"2147483648", 2147483648}, {"2500000000", 2500000000}, {"$80000000", 0x80000000},
        {"$FFFFFFFF", 0xFFFFFFFF}, {"0x100000000", 0x100000000}, {"9223372036854775807", INT64_MAX},
        {"$7FFFFFFFFFFFFFFF", INT64_MAX},
        // Errors.
        {"", std::nullopt}, {" ", std::nullopt}, {"-1", std::nullopt}, {"-0", std::nullopt}, {"+", std::nullopt},
        {"$", std::nullopt}, {"0x", std::nullopt}, {"$-1", std::nullopt}, {"$+1", std::nullopt},
        {"0x0x1", std::nullopt}, {"+$1", std::nullopt}, {"12a", std::nullopt}, {"251 ", std::nullopt},
        {"\t251", std::nullopt}, {"9223372036854775808", std::nullopt}, {"$8000000000000000", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"1.0", std::nullopt}, {"1e9", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextToFileOffset(c.text), c.value) << '"' << c.text << '"';
}

TEST(HexTextTest, PadsToTheMinimumAndNeverCuts)
{
    // The digit count is a minimum: 0x1F3 at 4 becomes "01F3", but 0x10000 at 4 keeps its five
    // digits. It may exceed the eight digits a 32-bit value can fill, and zero still gives one
    // digit at width 1.
    const struct {
        std::uint32_t value;
        int digits;
        const char *text;
    } cases[] = {
        {0, 4, "0000"},        {0x1238, 4, "1238"},   {0x10000, 4, "10000"}, {0xABCDEF, 2, "ABCDEF"},
        {0x100, 2, "100"},     {0x0A, 2, "0A"},       {0, 1, "0"},           {0xFFFFFFFF, 4, "FFFFFFFF"},
        {0x1F3, 4, "01F3"},    {0xF, 1, "F"},         {0x5, 20, "00000000000000000005"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HexText(c.value, c.digits), c.text);
}

} // namespace
} // namespace quorvane
