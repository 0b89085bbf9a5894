#pragma once
// The editor grid's columns and the mapping between cells and document
// offsets. Column 0 shows offsets, column 1 markers, then two nibble columns
// per byte (the hex pane), one blank separator column and one column per byte
// (the character pane).
#include <vector>

namespace quorvane {

struct GridCell {
    int col = 0;
    int row = 0;
    friend bool operator==(const GridCell &, const GridCell &) = default;
};

struct CellOffset {
    int offset = 0;
    bool inCharPane = false;
    friend bool operator==(const CellOffset &, const CellOffset &) = default;
};

struct TwinColumn {
    int col = 0;
    bool inCharPane = false; // of the column asked about, not of the twin
    friend bool operator==(const TwinColumn &, const TwinColumn &) = default;
};

class GridGeometry {
public:
    static constexpr int OffsetColumn = 0;
    static constexpr int MarkerColumn = 1;
    static constexpr int FirstHexColumn = 2;

    GridGeometry(int bytesPerLine, int nibblesPerColumn)
        : m_bytesPerLine(bytesPerLine), m_nibblesPerColumn(nibblesPerColumn)
    {
    }

    [[nodiscard]] int BytesPerLine() const { return m_bytesPerLine; }
    [[nodiscard]] int HexCols() const { return 2 * m_bytesPerLine; }
    [[nodiscard]] int NibblesPerColumn() const { return m_nibblesPerColumn; }
    [[nodiscard]] int ColumnCount() const { return 3 * m_bytesPerLine + 3; }
    [[nodiscard]] int SeparatorColumn() const { return HexCols() + 2; }
    [[nodiscard]] int FirstCharColumn() const { return HexCols() + 3; }
    [[nodiscard]] bool IsCharPaneColumn(int col) const { return col > HexCols() + 2; }

    // Rows needed for a document of DataSize bytes; an empty one still has one.
    [[nodiscard]] int RowCount(int dataSize) const;

    [[nodiscard]] int GetRowOffset(int row) const;
    [[nodiscard]] int GetOffsetRow(int offset) const;
    // Cells after the document's end give offsets at or beyond its size; the
    // separator column counts as hex pane and gives the next row's first byte.
    [[nodiscard]] CellOffset CellToOffset(int col, int row) const;
    // In the hex pane: the first of the byte's two nibble columns.
    [[nodiscard]] GridCell OffsetToCell(int offset, bool charPane) const;
    // Both nibble columns of a byte have the same twin.
    [[nodiscard]] TwinColumn GetTwinColumn(int col) const;

    // Hex-pane column group parity: groups 0, 2, 4... of a row are even.
    [[nodiscard]] bool IsEvenGroup(int col) const { return ((col - 2) / m_nibblesPerColumn) % 2 == 0; }
    // The last nibble column of each full column group carries the gap.
    [[nodiscard]] bool HasGroupGap(int col) const { return col % m_nibblesPerColumn == 1; }

    // Widths of all columns in pixels, for a character cell CharWidth wide.
    [[nodiscard]] std::vector<int> ColumnWidths(int charWidth, int offsetChars, bool showMarkerColumn) const;

private:
    int m_bytesPerLine;
    int m_nibblesPerColumn;
};

} // namespace quorvane
