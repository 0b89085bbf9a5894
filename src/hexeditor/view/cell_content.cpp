/*
 * Decides what a single grid cell shows. DecideCell settles the special cells in a fixed order:
 * the first row of an empty document, then the offset, marker and separator columns. What remains
 * goes to ByteCell, which turns the cell into a document offset, reads the byte through the
 * CellSource and picks the colours from its changed and selected state. Nothing is kept between
 * calls.
 */
#include "hexeditor/view/cell_content.h"

#include "platform/posix/hex_bytes.h"

#include <cmath>
#include <utility>

namespace quorvane {

namespace {

CellContent ByteCell(int col, int row, const CellSettings &s, CellSource &source)
{
    const GridGeometry geometry(s.bytesPerLine, s.nibblesPerColumn);
    const CellColors &colors = s.colors;
    // Has to come before CachedByte, which reads only from the window this call fills.
    source.EnsureCache(geometry.GetRowOffset(row));
    const CellOffset at = geometry.CellToOffset(col, row);
    // The last row can reach past the data, and CachedByte takes only offsets below the size.
    if (at.offset >= source.GetDataSize())
        return {" ", colors.font, colors.background, CellFont::Grid, CellKind::AfterEnd};

    const std::uint8_t value = source.CachedByte(at.offset);
    CellContent cell;
    if (at.inCharPane) {
        cell.text.assign(1, static_cast<char>(source.TranslateToAnsiChar(value)));
    } else {
        // Column 2 has remainder 0, so it shows the high nibble when swapNibbles is 0 and the low
        // one when it is 1.
        const bool highNibble = (col - 2) % 2 == s.swapNibbles;
        cell.text.assign(1, HexDigit(highNibble ? value >> 4 : value));
    }

    const bool changed = source.IsByteChanged(at.offset);
    const bool even = geometry.IsEvenGroup(col);
    if (changed) {
        cell.textColor = colors.changedText;
        cell.background = colors.changedBackground;
    } else if (at.inCharPane) {
        cell.textColor = colors.font;
        cell.background = colors.background;
    } else {
        // IsEvenGroup counts from 0, so the first group is even here yet takes the "odd" colour.
        cell.textColor = even ? colors.oddColumn : colors.evenColumn;
        cell.background = colors.background;
    }
    // Runs after the colours are chosen because it swaps them. Unchanged hex cells then get their
    // own inverse text colour; changed cells and the character pane keep the plain swap.
    if (source.IsSelected(at.offset)) {
        std::swap(cell.textColor, cell.background);
        if (!at.inCharPane && !changed)
            cell.textColor = even ? colors.oddColumnInverse : colors.evenColumnInverse;
    }
    return cell;
}

} // namespace

int MarkerFontSize(int gridFontSize)
{
    // In the default rounding mode 10 gives 7.5 and so 8, while 14 gives 10.5 and so 10.
    return static_cast<int>(std::nearbyint(gridFontSize * 0.75));
}

CellContent DecideCell(int col, int row, const CellSettings &s, CellSource &source)
{
    const CellColors &colors = s.colors;
    if (row == 0 && source.GetDataSize() == 0) {
        std::string text = col == GridGeometry::OffsetColumn
                               ? EmptyDocumentOffsetText(s.offsetDisplay, s.offsetSeparator)
                               : std::string("   ");
        return {std::move(text), colors.offset, colors.background, CellFont::Grid, CellKind::EmptyDocument};
    }

    const GridGeometry geometry(s.bytesPerLine, s.nibblesPerColumn);
    if (col == GridGeometry::OffsetColumn)
        return {OffsetText(s.offsetDisplay, s.offsetSeparator, s.offsetChars, geometry.GetRowOffset(row)),
                colors.offset, colors.background, CellFont::Grid, CellKind::Offset};

    if (col == GridGeometry::MarkerColumn) {
        const int marker = source.MarkerOfLine(row);
        if (marker == -1)
            return {" ", colors.font, colors.background, CellFont::Grid, CellKind::Marker};
        // One character is built, so the marker must be 0 to 9.
        return {std::string(1, static_cast<char>('0' + marker)), colors.positionText, colors.positionBackground,
                CellFont::Marker, CellKind::Marker};
    }

    if (col == geometry.SeparatorColumn())
        return {" ", colors.font, colors.background, CellFont::Grid, CellKind::Separator};

    return ByteCell(col, row, s, source);
}

} // namespace quorvane
