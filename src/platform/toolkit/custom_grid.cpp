/*
 * Lays out, scrolls and repaints a grid whose fixed cells stay put while the rest scrolls by whole
 * rows and columns. Setters that change its size end in LayoutChanged, which brings the view and
 * the current cell back into range, sets the scroll bars and marks the viewport for painting. The
 * first visible row and column are the shared scroll state from which cell rectangles, hit tests,
 * partial updates and painting start. Scroll bar moves arrive through scrollContentsBy, while
 * SetTopRow and SetLeftCol push the other way, to the bars. Derived classes take part through
 * AcceptCell, PaintCell and HandleScroll.
 */
#include "platform/toolkit/custom_grid.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>

#include "platform/toolkit/colors.h"
#include "platform/toolkit/grid_accessible.h"
#include "platform/toolkit/grid_canvas.h"

namespace quorvane {

// The base class has created the viewport by the time m_caret is built on it. The width of 64
// repeats the initial m_defaultColWidth, so columns added later match the first five.
TCustomGrid::TCustomGrid(QWidget *parent)
    : QAbstractScrollArea(parent), m_colWidths(5, 64), m_canvasFont(font()), m_caret(viewport())
{
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel of the viewport is painted by the paint loop.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // With tracking on, the view follows a slider while it is dragged, not just on release.
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setTracking(true);
    SetBorderStyle(bsSingle);
    SetScrollBars(ssBoth);
    LayoutChanged();
    InitInput();
    InstallGridAccessibleFactory();
}

TCustomGrid::~TCustomGrid() = default;

// --- size of the grid -------------------------------------------------------

void TCustomGrid::SetGridCols(int count)
{
    count = std::max(count, 0);
    if (count == GridCols())
        return;
    // Columns that remain keep their widths and added ones get the default. A column cut off loses
    // its width, so growing back gives it the default.
    m_colWidths.resize(static_cast<std::size_t>(count), m_defaultColWidth);
    LayoutChanged();
}

void TCustomGrid::SetGridRows(int count)
{
    count = std::max(count, 0);
    if (count == m_rowCount)
        return;
    m_rowCount = count;
    LayoutChanged();
}

void TCustomGrid::SetFixedColumnCount(int count)
{
    count = std::max(count, 0);
    if (count == m_fixedCols)
        return;
    m_fixedCols = count;
    LayoutChanged();
}

void TCustomGrid::SetFixedRowCount(int count)
{
    count = std::max(count, 0);
    if (count == m_fixedRows)
        return;
    m_fixedRows = count;
    LayoutChanged();
}

void TCustomGrid::SetColWidth(int col, int width)
{
    // at() throws std::out_of_range for a column outside the list, and for a negative one too,
    // since the cast makes it huge.
    auto &stored = m_colWidths.at(static_cast<std::size_t>(col));
    width = std::max(width, 0);
    if (stored == width)
        return;
    stored = width;
    LayoutChanged();
}

void TCustomGrid::SetColWidths(std::vector<int> widths)
{
    // Negative widths become 0 before the comparison, so {-5, 64} counts as unchanged when {0, 64}
    // is stored.
    std::ranges::for_each(widths, [](int &w) { w = std::max(w, 0); });
    if (widths == m_colWidths)
        return;
    m_colWidths = std::move(widths);
    LayoutChanged();
}

void TCustomGrid::SetDefaultColWidth(int width)
{
    // An equal default is no reason to return early: single columns may have other widths, which
    // must be overwritten.
    m_defaultColWidth = std::max(width, 0);
    std::ranges::fill(m_colWidths, m_defaultColWidth);
    LayoutChanged();
}

void TCustomGrid::SetDefaultRowHeight(int height)
{
    height = std::max(height, 0);
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    LayoutChanged();
}

void TCustomGrid::SetGridLineWidth(int width)
{
    width = std::max(width, 0);
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    LayoutChanged();
}

// --- the view ---------------------------------------------------------------

int TCustomGrid::FixedWidth() const
{
    int width = 0;
    for (int col = 0; col < std::min(m_fixedCols, GridCols()); ++col)
        width += ColExtent(col);
    return width;
}

int TCustomGrid::FixedHeight() const
{
    return std::min(m_fixedRows, m_rowCount) * RowExtent();
}

int TCustomGrid::RowsThatFit() const
{
    // Row height and line width may both be 0, hence a divisor of at least 1. With 300 pixels, one
    // fixed row and an extent of 25, (300 - 25) / 25 gives 11 rows. A viewport too low for a
    // single row still counts as 1.
    const int extent = std::max(RowExtent(), 1);
    return std::max(1, (viewport()->height() - FixedHeight()) / extent);
}

int TCustomGrid::MaxTopRow() const
{
    // The furthest view ends with the last row: 100 rows with room for 10 give 90, showing rows 90
    // to 99. The result is at least m_fixedRows because std::clamp, which callers use, needs a low
    // bound no greater than the high one.
    return std::max(m_fixedRows, m_rowCount - RowsThatFit());
}

int TCustomGrid::MaxLeftCol() const
{
    // Widths differ, so columns are counted back from the last one while they fit whole. With five
    // columns of 65 pixels, one of them fixed, and 150 pixels available, columns 4 and 3 take 130
    // and column 2 no longer fits, so the result is 3.
    const int available = viewport()->width() - FixedWidth();
    int used = 0;
    int col = GridCols() - 1;
    while (col >= m_fixedCols && used + ColExtent(col) <= available) {
        used += ColExtent(col);
        --col;
    }
    // If not even the last column fits, col + 1 is one past the end; the inner minimum then
    // settles on the last column.
    return std::max(m_fixedCols, std::min(col + 1, GridCols() - 1));
}

void TCustomGrid::SetTopRow(int row)
{
    row = std::clamp(row, m_fixedRows, MaxTopRow());
    if (row == m_topRow)
        return;
    m_topRow = row;
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetLeftCol(int col)
{
    col = std::clamp(col, m_fixedCols, MaxLeftCol());
    if (col == m_leftCol)
        return;
    m_leftCol = col;
    UpdateScrollBars();
    Invalidate();
}

int TCustomGrid::VisibleRowCount() const
{
    // At least one row, so that paging always moves.
    return std::max(0, std::min(RowsThatFit(), m_rowCount - m_topRow));
}

int TCustomGrid::VisibleColCount() const
{
    const int available = viewport()->width() - FixedWidth();
    int used = 0;
    int count = 0;
    for (int col = m_leftCol; col < GridCols() && used + ColExtent(col) <= available; ++col) {
        used += ColExtent(col);
        ++count;
    }
    // A first column wider than the space still counts as one.
    return std::max(count, m_leftCol < GridCols() ? 1 : 0);
}

std::vector<TCustomGrid::Span> TCustomGrid::ColumnsInView() const
{
    // A column cut off by the right edge is listed too. With one fixed column, m_leftCol 3 and 65
    // pixels per column, the list begins {0, 0}, {3, 65}, {4, 130}. In the loop heads x must grow
    // before col does, since the extent added is that of the column just listed.
    std::vector<Span> cols;
    const int width = viewport()->width();
    int x = 0;
    for (int col = 0; col < std::min(m_fixedCols, GridCols()); x += ColExtent(col), ++col)
        cols.push_back({col, x});
    for (int col = m_leftCol; col < GridCols() && x < width; x += ColExtent(col), ++col)
        cols.push_back({col, x});
    return cols;
}

int TCustomGrid::ColumnLeft(int col) const
{
    if (col < 0 || col >= GridCols())
        return -1;
    int x = 0;
    if (col < m_fixedCols) {
        for (int c = 0; c < col; ++c)
            x += ColExtent(c);
        return x;
    }
    if (col < m_leftCol)
        return -1;
    x = FixedWidth();
    // Stopping at the right edge spares a walk over the widths of columns far outside the view.
    for (int c = m_leftCol; c < col && x < viewport()->width(); ++c)
        x += ColExtent(c);
    return x < viewport()->width() ? x : -1;
}

int TCustomGrid::RowTop(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return -1;
    if (row < m_fixedRows)
        return row * RowExtent();
    if (row < m_topRow)
        return -1;
    // The product needs 64 bits: 100,000,000 rows below the top at 25 pixels each is
    // 2,500,000,000, more than a 32-bit int holds. It is narrowed only once it is known to lie
    // above the bottom edge.
    const std::int64_t y = FixedHeight() + std::int64_t{row - m_topRow} * RowExtent();
    return y < viewport()->height() ? static_cast<int>(y) : -1;
}

QRect TCustomGrid::CellRect(int col, int row) const
{
    const int left = ColumnLeft(col);
    const int top = RowTop(row);
    if (left < 0 || top < 0)
        return {};
    // The grid lines to the right and below are left out; ColExtent and RowExtent include them.
    return {left, top, ColWidth(col), m_rowHeight};
}

QPoint TCustomGrid::MouseCoord(QPoint point) const
{
    if (point.x() < 0 || point.y() < 0)
        return {-1, -1};
    // x runs on through both loops, so the scrolling columns begin where the fixed ones end. A
    // cell also owns the line after it: with width 64 and line width 1, x 64 still hits column 0
    // and x 65 the next column shown.
    int col = -1;
    int x = 0;
    for (int c = 0; c < std::min(m_fixedCols, GridCols()) && col < 0; ++c) {
        if (point.x() < x + ColExtent(c))
            col = c;
        x += ColExtent(c);
    }
    for (int c = m_leftCol; c < GridCols() && col < 0 && x <= point.x(); ++c) {
        if (point.x() < x + ColExtent(c))
            col = c;
        x += ColExtent(c);
    }
    int row = -1;
    const int extent = std::max(RowExtent(), 1);
    if (point.y() < FixedHeight()) {
        row = point.y() / extent;
    } else {
        // With m_topRow 7, one fixed row and an extent of 25, y 80 gives 7 + (80 - 25) / 25 = row
        // 9.
        const std::int64_t r = m_topRow + std::int64_t{(point.y() - FixedHeight()) / extent};
        if (r < m_rowCount)
            row = static_cast<int>(r);
    }
    if (col < 0 || row < 0)
        return {-1, -1};
    return {col, row};
}

void TCustomGrid::ScrollIntoView(int col, int row)
{
    // Fixed rows do not scroll, so they are passed over. A row below the view becomes the last
    // whole one: with room for 10 rows from row 1 on, row 11 sets the top row to 11 - 10 + 1 = 2.
    if (row >= m_fixedRows) {
        if (row < m_topRow)
            SetTopRow(row);
        else if (row >= m_topRow + RowsThatFit())
            SetTopRow(row - RowsThatFit() + 1);
    }
    if (col >= m_fixedCols) {
        if (col < m_leftCol) {
            SetLeftCol(col);
        } else {
            const int available = viewport()->width() - FixedWidth();
            int used = 0;
            for (int c = m_leftCol; c <= col; ++c)
                used += ColExtent(c);
            if (used > available) {
                // The leftmost first column that still shows Col whole.
                int left = col;
                // Col counts even if it is wider than the space; the loop then adds nothing and
                // the view starts at Col.
                used = ColExtent(col);
                while (left > m_fixedCols && used + ColExtent(left - 1) <= available)
                    used += ColExtent(--left);
                SetLeftCol(left);
            }
        }
    }
}

// --- the current cell -------------------------------------------------------

bool TCustomGrid::AcceptCell(int, int)
{
    return true;
}

bool TCustomGrid::FocusCell(int col, int row, bool show)
{
    // Turning these cells away first means AcceptCell is asked here only about scrolling cells
    // that exist.
    if (col < m_fixedCols || col >= GridCols() || row < m_fixedRows || row >= m_rowCount)
        return false;
    if (!AcceptCell(col, row))
        return false;
    // The old position is read after AcceptCell, which an override may use to do work of its own.
    // Scrolling precedes the two invalidations so that their rectangles belong to the new view; a
    // cell no longer in view has a null rectangle and is skipped.
    const int oldCol = m_currentCol;
    const int oldRow = m_currentRow;
    m_currentCol = col;
    m_currentRow = row;
    if (show)
        ScrollIntoView(col, row);
    InvalidateCell(oldCol, oldRow);
    InvalidateCell(col, row);
    NotifyAccessibleValue();
    return true;
}


// --- repainting -------------------------------------------------------------

void TCustomGrid::InvalidateCell(int col, int row)
{
    const QRect rect = CellRect(col, row);
    if (!rect.isNull())
        viewport()->update(rect);
}

void TCustomGrid::InvalidateRow(int row)
{
    const int top = RowTop(row);
    if (top >= 0)
        viewport()->update(0, top, viewport()->width(), m_rowHeight);
}

void TCustomGrid::InvalidateCells(int left, int top, int right, int bottom)
{
    // Only the rows in view count; a range may span millions of rows.
    int y0 = viewport()->height();
    int y1 = -1;
    const auto take = [&](int row) {
        const int rowTop = RowTop(row);
        if (rowTop >= 0) {
            y0 = std::min(y0, rowTop);
            y1 = std::max(y1, rowTop + m_rowHeight);
        }
    };
    // Fixed and scrolling rows are taken separately, because rows between them may be scrolled out
    // of view.
    for (int row = std::max(top, 0); row <= std::min(bottom, m_fixedRows - 1); ++row)
        take(row);
    const int first = std::max(top, m_topRow);
    // The row after the last whole one is included, as part of it may show. If it has no place in
    // view, the area below runs to the bottom edge instead.
    const int last = std::min(bottom, m_topRow + RowsThatFit());
    if (first <= last) {
        take(first);
        if (RowTop(last) >= 0)
            take(last);
        else if (RowTop(first) >= 0)
            y1 = viewport()->height();
    }
    // With no row taken, y0 is still the viewport height and y1 still -1, so nothing is marked;
    // the columns use the same test.
    if (y1 <= y0)
        return;

    int x0 = viewport()->width();
    int x1 = -1;
    for (const Span &col : ColumnsInView()) {
        if (col.index >= left && col.index <= right) {
            x0 = std::min(x0, col.start);
            x1 = std::max(x1, col.start + ColWidth(col.index));
        }
    }
    if (x1 <= x0)
        return;
    viewport()->update(QRect(x0, y0, x1 - x0, y1 - y0));
}

void TCustomGrid::Invalidate()
{
    // update() queues a paint event and Qt merges repeated calls, whereas repaint() paints at
    // once.
    viewport()->update();
}

void TCustomGrid::Repaint()
{
    viewport()->repaint();
}

// --- appearance -------------------------------------------------------------

void TCustomGrid::SetColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    Invalidate();
}

void TCustomGrid::SetFontColor(TColor color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle style)
{
    m_scrollBars = style;
    const bool vertical = style == ssVertical || style == ssBoth;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TCustomGrid::SetBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    if (style == bsSingle) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

void TCustomGrid::SetCanvasFont(const QFont &font)
{
    // An equal font keeps the cached cell images, so a caller may set its font again without
    // losing them.
    if (font != m_canvasFont)
        m_cellImages.Clear();
    m_canvasFont = font;
    Invalidate();
}

// --- layout and scrolling ---------------------------------------------------

void TCustomGrid::LayoutChanged()
{
    // The limits depend on the viewport as well as the counts, which is why resizeEvent comes here
    // too. With 100 rows and top row 90, room growing from 10 to 20 rows lowers the limit to 80
    // and the view moves up. Neither HandleScroll nor AcceptCell is called for these corrections.
    m_topRow = std::clamp(m_topRow, m_fixedRows, MaxTopRow());
    m_leftCol = std::clamp(m_leftCol, m_fixedCols, MaxLeftCol());
    // The current cell stays inside the grid and out of the fixed cells; the
    // derived control moves it where it wants it afterwards.
    m_currentCol = std::clamp(m_currentCol, m_fixedCols, std::max(m_fixedCols, GridCols() - 1));
    // If the only row is a fixed one, both bounds are 1 and the current row becomes 1, which no
    // painted cell matches.
    m_currentRow = std::clamp(m_currentRow, m_fixedRows, std::max(m_fixedRows, m_rowCount - 1));
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::UpdateScrollBars()
{
    // While this is set, scrollContentsBy returns at once. Otherwise a new range could cut down
    // the old bar value and feed it back into m_topRow before setValue has run.
    m_settingBars = true;
    QScrollBar *vertical = verticalScrollBar();
    // Bar values count from the first scrolling row: with 100 rows, one fixed and room for 10, the
    // range is 0 to 89, and top row 7 is value 6.
    vertical->setRange(0, MaxTopRow() - m_fixedRows);
    vertical->setPageStep(RowsThatFit());
    vertical->setSingleStep(1);
    vertical->setValue(m_topRow - m_fixedRows);
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setRange(0, MaxLeftCol() - m_fixedCols);
    horizontal->setPageStep(std::max(1, VisibleColCount()));
    horizontal->setSingleStep(1);
    horizontal->setValue(m_leftCol - m_fixedCols);
    m_settingBars = false;
}

void TCustomGrid::scrollContentsBy(int, int)
{
    if (m_settingBars)
        return;
    // The pixel deltas are ignored; the position is read from the bars and turned back into a row
    // and column by adding the fixed counts.
    const int top = std::clamp(verticalScrollBar()->value() + m_fixedRows, m_fixedRows, MaxTopRow());
    const int left = std::clamp(horizontalScrollBar()->value() + m_fixedCols, m_fixedCols, MaxLeftCol());
    if (top != m_topRow) {
        m_topRow = top;
        Invalidate();
        // The new m_topRow is stored before this call, so an override sees the view as it now is.
        HandleScroll(Qt::Vertical);
    }
    if (left != m_leftCol) {
        m_leftCol = left;
        Invalidate();
        HandleScroll(Qt::Horizontal);
    }
}

void TCustomGrid::HandleScroll(Qt::Orientation) {}

void TCustomGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    LayoutChanged();
}

// --- painting ---------------------------------------------------------------

void TCustomGrid::PaintCell(GridCanvas &canvas, int, int, const QRect &rect, TGridDrawState)
{
    canvas.Painter().fillRect(rect, ColorToRGB(m_color, palette()));
}

void TCustomGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    PaintGrid(painter, event->rect());
}

void TCustomGrid::PaintGrid(QPainter &painter, const QRect &clip)
{
    const int width = viewport()->width();
    const int height = viewport()->height();

    const std::vector<Span> cols = ColumnsInView();
    const int endX = cols.empty() ? 0 : cols.back().start + ColExtent(cols.back().index);

    std::vector<Span> rows;
    int y = 0;
    for (int row = 0; row < std::min(m_fixedRows, m_rowCount); y += RowExtent(), ++row)
        rows.push_back({row, y});
    for (int row = m_topRow; row < m_rowCount && y < height; y += RowExtent(), ++row)
        rows.push_back({row, y});
    // endX and endY mark where the listed cells end, lines included; either may lie beyond the
    // viewport when the last cell is cut off.
    const int endY = y;

    GridCanvas canvas(painter, m_canvasFont, m_cellImages);
    const bool focused = hasFocus();
    for (const Span &row : rows) {
        if (row.start + m_rowHeight <= clip.top() || row.start > clip.bottom())
            continue;
        for (const Span &col : cols) {
            const QRect rect(col.start, row.start, ColWidth(col.index), m_rowHeight);
            // A column of width 0 gives an empty rectangle and is not painted, though its grid
            // line still is.
            if (rect.isEmpty() || !rect.intersects(clip))
                continue;
            const bool fixed = col.index < m_fixedCols || row.index < m_fixedRows;
            const bool current = col.index == m_currentCol && row.index == m_currentRow;
            PaintCell(canvas, col.index, row.index, rect, {fixed, current && focused});
        }
    }

    // Lines fill the gaps that the cell rectangles leave, and stop at endX and endY so that they
    // do not run into the empty area.
    if (m_lineWidth > 0) {
        const QColor line = palette().color(QPalette::Mid);
        for (const Span &col : cols)
            painter.fillRect(col.start + ColWidth(col.index), 0, m_lineWidth, endY, line);
        for (const Span &row : rows)
            painter.fillRect(0, row.start + m_rowHeight, endX, m_lineWidth, line);
    }
    // Qt does not clear an opaque viewport, so the space beyond the cells must be filled here. In
    // a 400 by 300 viewport with cells ending at 325 and 125, the right strip is 75 by 300 and the
    // bottom one 325 by 175, without overlap.
    const QColor background = ColorToRGB(m_color, palette());
    if (endX < width)
        painter.fillRect(endX, 0, width - endX, height, background);
    if (endY < height)
        painter.fillRect(0, endY, std::min(endX, width), height - endY, background);

    // The caret flips the pixels it finds, so cells, lines and background must be in place first.
    m_caret.Paint(painter);
}

} // namespace quorvane
