/*
 * Drives a grid with known column widths and row height, then compares cell rectangles, scroll
 * positions and painted pixels with numbers worked out by hand. RecordingGrid overrides the hooks
 * for accepting, painting and scrolling: it logs paint and scroll calls, and can refuse a cell or
 * redirect a move. The fixture gives columns of 10, 20, 30, 40 and 50 px, the first fixed, and
 * rows of 10 px in a 100 x 55 client. Most expected values follow from those sizes, so changing
 * SetUp changes the numbers throughout.
 */
#include "platform/toolkit/custom_grid.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "platform/toolkit/colors.h"
#include "platform/toolkit/grid_canvas.h"
#include "support/paint_counter.h"

namespace quorvane {
namespace {

struct PaintedCell {
    int col;
    int row;
    QRect rect;
    bool fixed;
    // Gives the order std::set needs. All fields take part, so two calls for one cell with
    // different rectangles remain two entries.
    bool operator<(const PaintedCell &o) const
    {
        return std::tuple(col, row, rect.x(), rect.y(), rect.width(), rect.height(), fixed) <
               std::tuple(o.col, o.row, o.rect.x(), o.rect.y(), o.rect.width(), o.rect.height(), o.fixed);
    }
    bool operator==(const PaintedCell &) const = default;
};

// A grid that paints every cell in a colour of its own and records the calls.
class RecordingGrid : public TCustomGrid {
public:
    std::vector<PaintedCell> painted;
    std::set<std::pair<int, int>> refused;
    std::vector<Qt::Orientation> scrolls;
    // A cell whose acceptance moves the current cell elsewhere instead.
    std::pair<int, int> redirectFrom{-1, -1};
    std::pair<int, int> redirectTo{-1, -1};

    // Rows 0 to 25 give a green part of 5 to 255, the range of a colour channel, so pixel checks
    // should stay within those rows.
    static QColor CellColour(int col, int row) { return QColor(col * 10 + 5, row * 10 + 5, 200); }

protected:
    bool AcceptCell(int col, int row) override
    {
        // The nested call comes back into AcceptCell with the target cell, which must differ from
        // redirectFrom or the calls would never end. Returning false afterwards keeps the outer
        // move from replacing the nested one.
        if (std::pair(col, row) == redirectFrom) {
            FocusCell(redirectTo.first, redirectTo.second, true);
            return false;
        }
        return !refused.contains({col, row});
    }
    void PaintCell(GridCanvas &canvas, int col, int row, const QRect &rect, TGridDrawState state) override
    {
        painted.push_back({col, row, rect, state.fixed});
        canvas.Painter().fillRect(rect, CellColour(col, row));
    }
    void HandleScroll(Qt::Orientation orientation) override { scrolls.push_back(orientation); }
};

class CustomGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With no border, scroll bars or grid lines, the client is the whole widget and cells
        // touch: columns start at 0, 10, 30, 60 and 100.
        grid.SetBorderStyle(bsNone);
        grid.SetScrollBars(ssNone);
        grid.SetGridLineWidth(0);
        grid.SetColWidths({10, 20, 30, 40, 50});
        grid.SetFixedColumnCount(1);
        grid.SetFixedRowCount(0);
        grid.SetDefaultRowHeight(10);
        grid.SetGridRows(100);
        grid.SetColor(clWhite);
        grid.resize(100, 55); // columns 0..3 (100 px), five full rows and a half
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    QImage Render()
    {
        // Earlier screen paints are logged too, so the list is emptied to hold just the calls of
        // this render.
        grid.painted.clear();
        QImage image(grid.viewport()->size(), QImage::Format_RGB32);
        // Black differs from the grid's white, so an area the grid fails to fill shows up.
        image.fill(Qt::black);
        grid.viewport()->render(&image);
        return image;
    }

    RecordingGrid grid;
};

TEST_F(CustomGridTest, PaintsEveryVisibleCellAndFillsTheRest)
{
    grid.resize(130, 55); // 30 px right of column 3
    grid.SetGridCols(4);  // drop column 4: the area right of column 3 stays blank
    const QImage image = Render();

    std::set<PaintedCell> expected;
    const int lefts[] = {0, 10, 30, 60};
    // Row 5 starts at 50 and is cut by the client's edge at 55, yet its rectangle is expected with
    // the full height of 10.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 4; ++col)
            expected.insert({col, row, QRect(lefts[col], row * 10, (col + 1) * 10, 10), col == 0});
    EXPECT_EQ(std::set<PaintedCell>(grid.painted.begin(), grid.painted.end()), expected);
    // The set above drops duplicates, so a cell painted twice is noticed by this count alone.
    EXPECT_EQ(grid.painted.size(), expected.size()) << "each cell once";

    EXPECT_EQ(image.pixelColor(65, 12), RecordingGrid::CellColour(3, 1));
    EXPECT_EQ(image.pixelColor(120, 12), QColor(Qt::white)) << "right of the last column";
    EXPECT_EQ(image.pixelColor(5, 54), RecordingGrid::CellColour(0, 5)) << "the half row is painted";

    grid.SetGridRows(3);
    const QImage shortGrid = Render();
    EXPECT_EQ(shortGrid.pixelColor(5, 40), QColor(Qt::white)) << "below the last row";
    grid.SetColor(clNavy);
    EXPECT_EQ(Render().pixelColor(5, 40), QColor(0, 0, 0x80));
}

TEST_F(CustomGridTest, ScrollingKeepsFixedColumnsAndCellRectsFollow)
{
    EXPECT_EQ(grid.VisibleRowCount(), 5);
    EXPECT_EQ(grid.VisibleColCount(), 3); // 20 + 30 + 40 fit in 90 px after the fixed column
    EXPECT_EQ(grid.CellRect(2, 3), QRect(30, 30, 30, 10));
    // Columns 0 to 3 take 10 + 20 + 30 + 40 = 100 px, the full client width.
    EXPECT_TRUE(grid.CellRect(4, 0).isNull()) << "column 4 starts at the client's edge";
    EXPECT_EQ(grid.CellRect(2, 5), QRect(30, 50, 30, 10)) << "a partly visible row still has a rect";
    EXPECT_TRUE(grid.CellRect(2, 6).isNull());

    grid.SetTopRow(40);
    grid.SetLeftCol(2);
    EXPECT_EQ(grid.TopRow(), 40);
    EXPECT_EQ(grid.LeftCol(), 2);
    EXPECT_EQ(grid.CellRect(0, 40), QRect(0, 0, 10, 10)) << "fixed column stays";
    EXPECT_EQ(grid.CellRect(2, 41), QRect(10, 10, 30, 10));
    EXPECT_TRUE(grid.CellRect(1, 41).isNull()) << "scrolled out to the left";
    EXPECT_TRUE(grid.CellRect(2, 39).isNull()) << "scrolled out above";
    // Column 2 now covers x 10 to 39 behind the fixed column, and y 25 is in the third row shown:
    // 40 + 2 = 42.
    EXPECT_EQ(grid.MouseCoord(QPoint(15, 25)), QPoint(2, 42));
    EXPECT_EQ(grid.MouseCoord(QPoint(5, 25)), QPoint(0, 42));

    grid.SetTopRow(1000);
    // 100 rows less the 5 that fit whole.
    EXPECT_EQ(grid.TopRow(), 95) << "the last row may come up to the bottom, no further";
    EXPECT_EQ(grid.VisibleRowCount(), 5);
    grid.SetLeftCol(100);
    // 40 + 50 = 90; starting at column 2 would need 120.
    EXPECT_EQ(grid.LeftCol(), 3) << "columns 3 and 4 fill the 90 px";
}

TEST_F(CustomGridTest, AcceptCellDecidesAndTheCellIsScrolledIntoView)
{
    ASSERT_TRUE(grid.FocusCell(2, 3, true));
    EXPECT_EQ(grid.CurrentCol(), 2);
    EXPECT_EQ(grid.CurrentRow(), 3);

    grid.refused.insert({3, 4});
    EXPECT_FALSE(grid.FocusCell(3, 4, true));
    EXPECT_EQ(std::pair(grid.CurrentCol(), grid.CurrentRow()), std::pair(2, 3));
    EXPECT_FALSE(grid.FocusCell(0, 4, true)) << "fixed cells never become current";
    EXPECT_FALSE(grid.FocusCell(5, 4, true)) << "outside the grid";

    grid.redirectFrom = {1, 90};
    grid.redirectTo = {4, 80};
    EXPECT_FALSE(grid.FocusCell(1, 90, true));
    EXPECT_EQ(std::pair(grid.CurrentCol(), grid.CurrentRow()), std::pair(4, 80)) << "the nested move holds";
    // Five whole rows ending at 80 start at 80 - 5 + 1 = 76.
    EXPECT_EQ(grid.TopRow(), 76) << "row 80 is the last fully visible row";
    EXPECT_EQ(grid.LeftCol(), 3) << "column 4 shown whole";

    EXPECT_TRUE(grid.FocusCell(1, 2, false));
    EXPECT_EQ(grid.TopRow(), 76) << "without Show the view stays";
    // This moves only the row and does scroll. Row 10 lies above the view and becomes its top, and
    // column 1, made current without Show just before, is brought in as well.
    grid.SetCurrentRow(10);
    EXPECT_EQ(grid.TopRow(), 10);
    EXPECT_EQ(grid.LeftCol(), 1);
}

TEST_F(CustomGridTest, ScrollBarMovesTheViewWhileTheThumbIsDragged)
{
    grid.SetScrollBars(ssBoth);
    QScrollBar *bar = grid.verticalScrollBar();
    const int currentRow = grid.CurrentRow();
    // Taken from the live counts, since the scroll bars may use up room that showed rows before.
    EXPECT_EQ(bar->maximum(), grid.GridRows() - grid.VisibleRowCount());
    EXPECT_TRUE(bar->hasTracking());
    bar->setSliderDown(true);
    // With tracking on, the value changes while the slider is still down; without it, the view
    // would wait for the release.
    bar->setSliderPosition(30); // as a drag does, before the thumb is released
    EXPECT_EQ(grid.TopRow(), 30);
    bar->setSliderDown(false);
    EXPECT_EQ(grid.scrolls, std::vector<Qt::Orientation>{Qt::Vertical});
    EXPECT_EQ(grid.CurrentRow(), currentRow) << "the current cell does not follow the view";

    grid.SetTopRow(50);
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(grid.scrolls.size(), 1u) << "moves made in code are not scroll bar moves";
}

TEST_F(CustomGridTest, InvalidationMarksOnlyCellsInView)
{
    test::PaintCounter paints(grid.viewport());
    paints.Settle();

    grid.InvalidateCell(2, 3);
    ASSERT_EQ(paints.Flush(), 1);
    // Column 2 starts at 10 + 20 = 30 and row 3 at 3 * 10 = 30.
    EXPECT_EQ(paints.region, QRegion(30, 30, 30, 10));

    paints.Reset();
    grid.InvalidateCell(2, 60);
    grid.InvalidateCells(1, 20, 3, 2000000);
    EXPECT_EQ(paints.Flush(), 0) << "rows out of view";

    // The bottom row lies far past the grid's last row, 99, so the marked area must stop at the
    // client's edge: y 20 to 54, 35 px high. Columns 2 and 3 give 30 + 40 = 70 px.
    grid.InvalidateCells(2, 2, 3, 2000000);
    paints.Flush();
    EXPECT_EQ(paints.region.boundingRect(), QRect(30, 20, 70, 35));

    paints.Reset();
    grid.InvalidateRow(1);
    paints.Flush();
    // The row is marked across its full width, fixed column included.
    EXPECT_EQ(paints.region.boundingRect(), QRect(0, 10, 100, 10));
}

TEST_F(CustomGridTest, GridLinesWidenEveryCell)
{
    grid.SetGridLineWidth(2);
    // The line follows its cell and is not part of the rectangle: x is 10 + 2 + 20 + 2 = 34 and y
    // is 10 + 2 = 12, while the size stays 30 x 10.
    EXPECT_EQ(grid.CellRect(2, 1), QRect(34, 12, 30, 10));
    const QImage image = Render();
    EXPECT_NE(image.pixelColor(11, 5), RecordingGrid::CellColour(1, 0)) << "the line after column 0";
    EXPECT_EQ(image.pixelColor(12, 5), RecordingGrid::CellColour(1, 0));
}

} // namespace
} // namespace quorvane
