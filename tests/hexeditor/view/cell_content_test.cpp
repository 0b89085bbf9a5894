/*
 * Checks the text, font and colours that DecideCell gives for a grid column and row. Each test
 * adjusts the fixture's settings and fake source, then asks for cells through At, which passes
 * both on as they stand at that moment. With 16 bytes per line, column 0 holds the offset, column
 * 1 the marker, columns 2 to 33 the hex digits, column 34 a separator and columns 35 to 50 the
 * characters.
 */
#include "hexeditor/view/cell_content.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace quorvane {
namespace {

// A document and cursor state kept in plain containers.
class FakeSource : public CellSource {
public:
    std::vector<std::uint8_t> bytes;
    std::set<int> changed;
    std::set<int> selected;
    std::map<int, int> markers; // row -> marker
    // Row starts in the order they were asked for, so a test can see which part of the document a
    // cell needed.
    std::vector<int> cacheRequests;

    int GetDataSize() override { return static_cast<int>(bytes.size()); }
    void EnsureCache(int rowStart) override { cacheRequests.push_back(rowStart); }
    // at() throws beyond the end, so a cell that reads a byte the document lacks fails its test.
    std::uint8_t CachedByte(int offset) override { return bytes.at(static_cast<std::size_t>(offset)); }
    bool IsByteChanged(int offset) override { return changed.contains(offset); }
    bool IsSelected(int offset) override { return selected.contains(offset); }
    // Looks before indexing, because operator[] would insert a marker 0 for a row that has none;
    // -1 means no marker.
    int MarkerOfLine(int row) override { return markers.contains(row) ? markers[row] : -1; }
    unsigned char TranslateToAnsiChar(std::uint8_t value) override { return value < 0x20 ? '.' : value; }
};

// Colours that are all different, so that a mix-up shows.
CellSettings DistinctSettings()
{
    CellSettings s;
    s.bytesPerLine = 16;
    s.nibblesPerColumn = 2;
    s.offsetChars = 5;
    s.colors = CellColors{.offset = 0x000001,
                          .oddColumn = 0x000002,
                          .oddColumnInverse = 0x000003,
                          .evenColumn = 0x000004,
                          .evenColumnInverse = 0x000005,
                          .positionBackground = 0x000006,
                          .positionText = 0x000007,
                          .background = 0x000008,
                          .changedText = 0x000009,
                          .changedBackground = 0x00000A,
                          .font = 0x00000B};
    return s;
}

class CellContentTest : public ::testing::Test {
protected:
    CellSettings settings = DistinctSettings();
    FakeSource source;
    // A reference into `settings`, so it must be declared after it and follows later changes to
    // the colours.
    const CellColors &c = settings.colors;

    CellContent At(int col, int row) { return DecideCell(col, row, settings, source); }
};

TEST_F(CellContentTest, EmptyDocumentRowIsBlankInOffsetColours)
{
    // 51 columns make up the row: 2 leading ones, 32 hex digits, 1 separator and 16 characters.
    for (int col = 0; col < 51; ++col) {
        const CellContent cell = At(col, 0);
        EXPECT_EQ(cell.text, col == 0 ? "0x0:" : "   ") << col;
        EXPECT_EQ(cell.textColor, c.offset);
        EXPECT_EQ(cell.background, c.background);
    }
    settings.offsetDisplay = odOctal;
    EXPECT_EQ(At(0, 0).text, "o 0:");
}

TEST_F(CellContentTest, HexDigitsAndSwappedNibbles)
{
    source.bytes = {0xA5, 0x3C};
    EXPECT_EQ(At(2, 0).text, "A");
    EXPECT_EQ(At(3, 0).text, "5");
    EXPECT_EQ(At(4, 0).text, "3");
    // Swapping exchanges the two digits within each byte, so 0xA5 reads "5A", while the character
    // pane still shows the bytes unchanged.
    settings.swapNibbles = 1;
    EXPECT_EQ(At(2, 0).text, "5");
    EXPECT_EQ(At(3, 0).text, "A");
    EXPECT_EQ(At(35, 0).text, "\xA5");
    EXPECT_EQ(At(36, 0).text, "<");
}

TEST_F(CellContentTest, CellsAfterTheLastByteAreBlankInBothPanes)
{
    source.bytes.assign(20, 0x41); // row 1 holds bytes 16..19
    // The four bytes of row 1 fill hex columns 2 to 9 and character columns 35 to 38. Columns 10
    // and 39 are thus the first blank cells of their panes, and 33 and 50 the last.
    for (int col : {10, 11, 33, 39, 50}) {
        const CellContent cell = At(col, 1);
        EXPECT_EQ(cell.text, " ") << col;
        EXPECT_EQ(cell.textColor, c.font);
        EXPECT_EQ(cell.background, c.background);
    }
    EXPECT_EQ(At(9, 1).text, "1");
    EXPECT_EQ(At(38, 1).text, "A");
    // The latest request came from column 38 in row 1, whose row starts at 1 * 16 = 16.
    EXPECT_EQ(source.cacheRequests.back(), 16) << "each byte cell asks the window for its row";
}

struct ColourCase {
    const char *name;
    bool changed;
    bool selected;
    int col;
    // Pointers to members let a case name a colour slot; the test reads the value from the
    // fixture's colours.
    TColor CellColors::*text;
    TColor CellColors::*background;
};

// Changed colours win over column colours, and selecting a changed byte swaps its text and
// background. The case names count groups from zero while the colour fields count from one, so the
// "even" group of byte 0 is expected in oddColumn.
TEST_F(CellContentTest, ColourPrecedence)
{
    // Byte 0 lies in an even group (columns 2, 3), byte 1 in an odd one (4, 5).
    const ColourCase cases[] = {
        {"changed hex", true, false, 2, &CellColors::changedText, &CellColors::changedBackground},
        {"changed char", true, false, 35, &CellColors::changedText, &CellColors::changedBackground},
        {"changed selected hex", true, true, 3, &CellColors::changedBackground, &CellColors::changedText},
        {"changed selected char", true, true, 35, &CellColors::changedBackground, &CellColors::changedText},
        {"plain even hex", false, false, 2, &CellColors::oddColumn, &CellColors::background},
        {"plain odd hex", false, false, 5, &CellColors::evenColumn, &CellColors::background},
        {"selected even hex", false, true, 3, &CellColors::oddColumnInverse, &CellColors::oddColumn},
        {"selected odd hex", false, true, 4, &CellColors::evenColumnInverse, &CellColors::evenColumn},
        {"plain char", false, false, 36, &CellColors::font, &CellColors::background},
        {"selected char", false, true, 36, &CellColors::background, &CellColors::font},
    };
    source.bytes = {0x00, 0x11};
    for (const auto &k : cases) {
        // Maps a column back to its byte: hex column 5 gives (5 - 2) / 2 = 1, and character column
        // 36 gives 36 - 35 = 1.
        const int offset = k.col >= 35 ? k.col - 35 : (k.col - 2) / 2;
        source.changed.clear();
        source.selected.clear();
        if (k.changed)
            source.changed.insert(offset);
        if (k.selected)
            source.selected.insert(offset);
        const CellContent cell = At(k.col, 0);
        EXPECT_EQ(cell.textColor, c.*k.text) << k.name;
        EXPECT_EQ(cell.background, c.*k.background) << k.name;
    }
}

TEST_F(CellContentTest, GroupGapCellTakesItsByteColours)
{
    settings.nibblesPerColumn = 4; // two bytes per group; column 5 carries the gap
    source.bytes.assign(16, 0);
    // Columns 2 to 5 show bytes 0 and 1, and columns 6 to 9 the next group. Selecting bytes 1 and
    // 2 therefore puts the highlight on both sides of the group border, each side in its own
    // group's colour.
    source.selected = {1, 2};
    EXPECT_EQ(At(5, 0).background, c.oddColumn) << "the highlight runs on across the gap";
    EXPECT_EQ(At(6, 0).background, c.evenColumn);
    source.selected.clear();
    source.changed = {1};
    EXPECT_EQ(At(5, 0).background, c.changedBackground);
}

TEST_F(CellContentTest, OffsetMarkerAndSeparatorColumns)
{
    source.bytes.assign(100, 0);
    // Row 6 starts at byte 6 * 16 = 96, or 0x60, and the 100 bytes reach just into it.
    source.markers[6] = 2;
    const CellContent offset = At(0, 6);
    EXPECT_EQ(offset.text, "0x60:");
    EXPECT_EQ(offset.textColor, c.offset);
    EXPECT_EQ(offset.background, c.background);

    const CellContent marker = At(1, 6);
    EXPECT_EQ(marker.text, "2");
    EXPECT_EQ(marker.font, CellFont::Marker);
    EXPECT_EQ(marker.textColor, c.positionText);
    EXPECT_EQ(marker.background, c.positionBackground);

    const CellContent noMarker = At(1, 5);
    EXPECT_EQ(noMarker.text, " ");
    EXPECT_EQ(noMarker.font, CellFont::Grid);
    EXPECT_EQ(noMarker.textColor, c.font);

    const CellContent separator = At(34, 6);
    EXPECT_EQ(separator.text, " ");
    EXPECT_EQ(separator.textColor, c.font);
    EXPECT_EQ(separator.background, c.background);
}

// The marker font is three quarters of the grid's size. Size 14 is the telling case: 10.5 goes to
// 10, where rounding halves up would give 11.
TEST(CellContentFontTest, MarkerSizeRoundsHalvesToEven)
{
    EXPECT_EQ(MarkerFontSize(12), 9);
    EXPECT_EQ(MarkerFontSize(10), 8);  // 7.5
    EXPECT_EQ(MarkerFontSize(14), 10); // 10.5
    EXPECT_EQ(MarkerFontSize(16), 12);
}

} // namespace
} // namespace quorvane
