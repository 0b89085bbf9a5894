/*
 * Checks the text of the offset column in its hexadecimal, decimal, octal and hidden styles.
 * OffsetColumnChars fixes a width from the last row's offset, and OffsetText then pads each row's
 * text to that width so the column lines up. IntToOct and PadLeft are tested as separate pieces,
 * and the empty document has its own text.
 */
#include "hexeditor/view/offset_text.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(OffsetTextTest, IntToOctHasOneLeadingZero)
{
    EXPECT_EQ(IntToOct(0), "00");
    EXPECT_EQ(IntToOct(8), "010");
    EXPECT_EQ(IntToOct(96), "0140");
    EXPECT_EQ(IntToOct(2147483647), "017777777777");
}

// The width is a minimum: longer text is not cut.
TEST(OffsetTextTest, PadLeftKeepsLongerTextWhole)
{
    EXPECT_EQ(PadLeft(' ', "7", 3), "  7");
    EXPECT_EQ(PadLeft('0', "12345", 3), "12345");
    EXPECT_EQ(PadLeft('0', "", 0), "");
}

struct OffsetColumnCase {
    TOffsetDisplayStyle style;
    // The offset at which the last row starts, not the document size.
    int lastRowOffset;
    // Counts prefix and separator too: 0x60 takes "0x", two digits and ":", which makes 5, and
    // octal 96 takes "o 0140:", which makes 7.
    int chars;
};

TEST(OffsetTextTest, ColumnWidthInCharacters)
{
    const OffsetColumnCase cases[] = {
        {odHex, 0, 4},        {odHex, 0x60, 5},  {odHex, 0x10000, 8}, {odDec, 0, 2},
        {odDec, 96, 3},       {odOctal, 96, 7},  {odOctal, 0, 5},     {odNone, 0x10000, 0},
        {odHex, 0x7FFFFFF0, 11},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OffsetColumnChars(c.style, c.lastRowOffset), c.chars)
            << static_cast<int>(c.style) << " " << c.lastRowOffset;
}

TEST(OffsetTextTest, RowsOfA100ByteDocument)
{
    struct Case {
        TOffsetDisplayStyle style;
        const char *rows[3]; // rows at 0, 16 and 96
    };
    const Case cases[] = {
        {odHex, {"0x00:", "0x10:", "0x60:"}},
        {odDec, {" 0:", "16:", "96:"}},
        {odOctal, {"o 0000:", "o 0020:", "o 0140:"}},
        {odNone, {" ", " ", " "}},
    };
    const int rowOffsets[] = {0, 16, 96};
    for (const auto &c : cases) {
        // Sized once from the last row at 96, then used for the shorter offsets. Hex and octal
        // fill up with zeros after the prefix, decimal with leading spaces.
        const int chars = OffsetColumnChars(c.style, 96);
        for (int i = 0; i < 3; ++i) {
            const std::string text = OffsetText(c.style, ':', chars, rowOffsets[i]);
            EXPECT_EQ(text, c.rows[i]);
            // The hidden style has a width of 0 but still yields one space, so the length check
            // cannot hold for it.
            if (c.style != odNone) {
                EXPECT_EQ(std::ssize(text), chars) << "every row's text fills the column";
            }
        }
    }
    EXPECT_EQ(OffsetText(odHex, ' ', 5, 0x60), "0x60 ");
}

// These texts are not padded to a column width: octal gives "o 0|", one character less than the 5
// that OffsetColumnChars reports for offset 0.
TEST(OffsetTextTest, EmptyDocument)
{
    EXPECT_EQ(EmptyDocumentOffsetText(odHex, ':'), "0x0:");
    EXPECT_EQ(EmptyDocumentOffsetText(odDec, ':'), "0:");
    EXPECT_EQ(EmptyDocumentOffsetText(odOctal, '|'), "o 0|");
    EXPECT_EQ(EmptyDocumentOffsetText(odNone, ':'), "   ");
}

} // namespace
} // namespace quorvane
