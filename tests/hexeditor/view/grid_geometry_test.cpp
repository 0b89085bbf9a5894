/*
 * Checks the arithmetic that turns document offsets into grid cells and back. The layout has an
 * offset column, a marker column, two digit columns per byte, a separator and one character column
 * per byte, so n bytes a line give 3n + 3 columns. A GridGeometry built from bytes per line and
 * hex digits per group answers the questions about widths, rows, cells and group parity. Where a
 * test needs the width of column 0, OffsetColumnChars can supply it.
 */
#include "hexeditor/view/grid_geometry.h"
#include "hexeditor/view/offset_text.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quorvane {
namespace {

TEST(GridGeometryTest, MainWindowColumnWidthsForEmptyDocument)
{
    const GridGeometry g(16, 2);
    // An empty document still has one row, so RowCount(0) - 1 is row 0 and the column is sized for
    // offset 0: four characters of 9 units give the 36 below.
    const int offsetChars = OffsetColumnChars(odHex, g.GetRowOffset(g.RowCount(0) - 1));
    const std::vector<int> widths = g.ColumnWidths(9, offsetChars, true);

    std::vector<int> expected{36, 9};
    // Two digits per group means one byte per group, so the second digit of a byte carries the gap
    // as a doubled width.
    for (int i = 0; i < 16; ++i) {
        expected.push_back(9);
        expected.push_back(18);
    }
    // The separator and the 16 character columns.
    expected.insert(expected.end(), 17, 9);
    EXPECT_EQ(widths, expected);
    EXPECT_EQ(g.ColumnCount(), 51);
}

TEST(GridGeometryTest, RowCountFollowsDocumentSize)
{
    const GridGeometry g(16, 4);
    EXPECT_EQ(g.RowCount(0), 1);
    EXPECT_EQ(g.RowCount(1), 1);
    // A full last row adds no empty row after it: 80 bytes fill 5 rows, and byte 81 opens the
    // sixth.
    EXPECT_EQ(g.RowCount(5 * 16), 5);
    EXPECT_EQ(g.RowCount(5 * 16 + 1), 6);
    EXPECT_EQ(GridGeometry(16, 4).RowCount(1 << 30), (1 << 30) / 16);
    EXPECT_EQ(GridGeometry(1, 2).RowCount(2147483647), 2147483647);
}

struct DoubleWidthCase {
    const char *name;
    int bytesPerLine;
    int bytesPerColumn;
    int columnCount;
    // A group's gap is held by its last digit column, 2 + 2 * bytesPerColumn * k - 1 for group k:
    // with 4 bytes, 9, 17, 25 and 33.
    std::vector<int> doubleColumns;
};

class DoubleWidthColumns : public ::testing::TestWithParam<DoubleWidthCase> {};

TEST_P(DoubleWidthColumns, GapFollowsEachFullColumnGroup)
{
    const DoubleWidthCase &c = GetParam();
    const GridGeometry g(c.bytesPerLine, 2 * c.bytesPerColumn);
    const std::vector<int> widths = g.ColumnWidths(10, 5, true);
    ASSERT_EQ(std::ssize(widths), c.columnCount);
    std::vector<int> doubles;
    // Columns 0 and 1 are skipped, since the offset column is 5 * 10 = 50 wide and would fail the
    // check for 10 or 20.
    for (int col = 2; col < std::ssize(widths); ++col) {
        EXPECT_TRUE(widths[col] == 10 || widths[col] == 20) << col;
        if (widths[col] == 20)
            doubles.push_back(col);
    }
    EXPECT_EQ(doubles, c.doubleColumns);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DoubleWidthColumns,
                         ::testing::Values(DoubleWidthCase{"one byte a line", 1, 1, 6, {3}},
                                           DoubleWidthCase{"16 bytes in groups of 4", 16, 4, 51, {9, 17, 25, 33}},
                                           DoubleWidthCase{"group wider than the line", 16, 17, 51, {}},
                                           // short last group: no gap
                                           DoubleWidthCase{"short last group", 4, 3, 15, {7}},
                                           DoubleWidthCase{"5 bytes in groups of 2", 5, 2, 18, {5, 9}}),
                         quorvane::testing::CaseNameOf{});

TEST(GridGeometryTest, LargestLineHas771Columns)
{
    EXPECT_EQ(GridGeometry(256, 2).ColumnCount(), 771);
    EXPECT_EQ(GridGeometry(256, 2).ColumnWidths(8, 4, true).size(), 771u);
}

// Hidden columns keep their index at width 0, so the first digit stays at column 2 and the cell
// mapping needs no special case.
TEST(GridGeometryTest, HiddenMarkerAndNoOffsetsKeepNumbering)
{
    const GridGeometry g(16, 2);
    const std::vector<int> widths = g.ColumnWidths(9, OffsetColumnChars(odNone, 0x60), false);
    ASSERT_EQ(widths.size(), 51u);
    EXPECT_EQ(widths[0], 0);
    EXPECT_EQ(widths[1], 0);
    EXPECT_EQ(widths[2], 9);
    EXPECT_EQ(widths[3], 18);
}

TEST(GridGeometryTest, MappingOfEveryColumnOfARow)
{
    const GridGeometry g(16, 2);
    const int row = 3;
    // Row 3 starts at offset 48. Column 7 is the second digit of byte 50: mapping back gives its
    // first digit, column 6, and the twin is character column 37.
    for (int col = 2; col < g.ColumnCount(); ++col) {
        const CellOffset at = g.CellToOffset(col, row);
        if (col <= 33) { // hex pane
            EXPECT_FALSE(at.inCharPane);
            EXPECT_EQ(at.offset, 48 + (col - 2) / 2);
            EXPECT_EQ(g.OffsetToCell(at.offset, false), (GridCell{col - (col % 2), row}));
            EXPECT_EQ(g.GetTwinColumn(col), (TwinColumn{35 + (col - 2) / 2, false}));
        } else if (col == 34) { // separator: next row's first byte
            EXPECT_EQ(at, (CellOffset{64, false}));
        } else {
            EXPECT_TRUE(at.inCharPane);
            EXPECT_EQ(at.offset, 48 + col - 35);
            EXPECT_EQ(g.OffsetToCell(at.offset, true), (GridCell{col, row}));
            EXPECT_EQ(g.GetTwinColumn(col), (TwinColumn{2 * (col - 35) + 2, true}));
        }
    }
}

TEST(GridGeometryTest, MappingEdges)
{
    // The hex formula also runs for columns left of the pane: column 0 counts as one byte before
    // the row, so row 2 gives 32 - 1 = 31, while row 0 would give -1.
    const GridGeometry g(16, 2);
    EXPECT_EQ(g.CellToOffset(0, 0).offset, 0);   // negative results become 0
    EXPECT_EQ(g.CellToOffset(0, 2).offset, 31);  // left of the hex pane: the byte before the row
    EXPECT_EQ(g.OffsetToCell(-1, true), (GridCell{2, 0}));
    EXPECT_EQ(g.GetRowOffset(6), 96);
    EXPECT_EQ(g.GetOffsetRow(96), 6);
    EXPECT_EQ(g.GetOffsetRow(95), 5);
    // A cell after a 20-byte document's end maps beyond the size.
    EXPECT_GE(g.CellToOffset(g.FirstCharColumn() + 10, 1).offset, 20);
    // Far beyond a huge document the offset saturates instead of wrapping.
    EXPECT_EQ(GridGeometry(256, 2).CellToOffset(770, 2147483647 / 256 + 5).offset, 2147483647);
}

TEST(GridGeometryTest, GroupParity)
{
    const GridGeometry g(16, 4); // two bytes per group
    // Two bytes take four digit columns, so parity flips at column 6 and again at column 10.
    const std::vector<bool> expected{true, true, true, true, false, false, false, false, true};
    for (int i = 0; i < std::ssize(expected); ++i)
        EXPECT_EQ(g.IsEvenGroup(2 + i), expected[i]) << i;
}

} // namespace
} // namespace quorvane
