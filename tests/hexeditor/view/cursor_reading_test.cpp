// What assistive technology is told of the cursor.
#include "hexeditor/view/cursor_reading.h"

#include "support/case_names.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The values of a reading run in this order: offset, byte, character, whether the character pane
// is active, and number of selected bytes.
struct ReadingCase {
    const char *name;
    CursorReading reading;
    const char *text;
};

class CursorReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(CursorReadingTest, SaysOffsetByteCharacterPaneAndSelection)
{
    EXPECT_EQ(CursorReadingText(GetParam().reading), GetParam().text);
}

// Offsets are padded to four hex digits but never cut: 0x104 becomes 0x0104, while 0x12345 keeps
// its five. A selection of 0 adds no phrase and 1 takes the singular. Without a byte value, the
// text is "Empty document" alone.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorReadingTest,
    ::testing::Values(
        ReadingCase{"hex pane", {0x104, 0x41, U'A', false, 0}, "Offset 0x0104 (260), byte 0x41 (65), character \"A\", hex pane"},
        ReadingCase{"five digits, character pane, a selection", {0x12345, 0xE9, U'\u00E9', true, 9},
                    "Offset 0x12345 (74565), byte 0xE9 (233), character \"\u00E9\", character pane, 9 bytes selected"},
        ReadingCase{"one byte selected", {0, 0x2E, U'.', false, 1},
                    "Offset 0x0000 (0), byte 0x2E (46), character \".\", hex pane, 1 byte selected"},
        ReadingCase{"a control character is left out", {3, 0x01, U'\x01', false, 0},
                    "Offset 0x0003 (3), byte 0x01 (1), hex pane"},
        ReadingCase{"empty document", {0, std::nullopt, 0, false, 0}, "Empty document"}),
    testing::CaseNameOf{});

} // namespace
} // namespace quorvane
