/*
 * Converts between grid cells and document offsets, and derives row counts and column widths from
 * the bytes per line. Products and sums are formed in 64 bits and brought back through Saturate.
 * Both constructor values are used as divisors, so neither may be zero.
 */
#include "hexeditor/view/grid_geometry.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quorvane {

namespace {

// Offsets are 32-bit; a cell far after the end of a huge document must not
// wrap around to a small offset.
int Saturate(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

int GridGeometry::RowCount(int dataSize) const
{
    if (dataSize < 1)
        return 1;
    // Rounds up: 17 bytes at 16 per line give (17 + 15) / 16 = 2 rows.
    return Saturate((std::int64_t{dataSize} + m_bytesPerLine - 1) / m_bytesPerLine);
}

int GridGeometry::GetRowOffset(int row) const
{
    return Saturate(std::int64_t{row} * m_bytesPerLine);
}

int GridGeometry::GetOffsetRow(int offset) const
{
    return offset / m_bytesPerLine;
}

CellOffset GridGeometry::CellToOffset(int col, int row) const
{
    const bool inCharPane = IsCharPaneColumn(col);
    const std::int64_t rowStart = std::int64_t{row} * m_bytesPerLine;
    // With 16 bytes per line, columns 4 and 5 and character column 36 of row 1 all give offset 17.
    const std::int64_t offset = inCharPane ? rowStart + col - FirstCharColumn() : rowStart + (col - 2) / 2;
    return {Saturate(offset), inCharPane};
}

GridCell GridGeometry::OffsetToCell(int offset, bool charPane) const
{
    // A negative offset, such as size - 1 of an empty document, gives the first hex cell whichever
    // pane was asked for.
    if (offset < 0)
        return {FirstHexColumn, 0};
    const int index = offset % m_bytesPerLine;
    return {charPane ? FirstCharColumn() + index : FirstHexColumn + 2 * index, offset / m_bytesPerLine};
}

TwinColumn GridGeometry::GetTwinColumn(int col) const
{
    if (IsCharPaneColumn(col))
        return {2 * (col - FirstCharColumn()) + 2, true};
    return {(col - 2) / 2 + FirstCharColumn(), false};
}

std::vector<int> GridGeometry::ColumnWidths(int charWidth, int offsetChars, bool showMarkerColumn) const
{
    std::vector<int> widths(static_cast<std::size_t>(ColumnCount()), charWidth);
    widths[OffsetColumn] = offsetChars * charWidth;
    widths[MarkerColumn] = showMarkerColumn ? charWidth : 0;
    // Starts at the first hex column because the marker column can also satisfy HasGroupGap: 1 % 4
    // is 1.
    for (int col = FirstHexColumn; col < SeparatorColumn(); ++col)
        if (HasGroupGap(col))
            widths[static_cast<std::size_t>(col)] = 2 * charWidth;
    return widths;
}

} // namespace quorvane
