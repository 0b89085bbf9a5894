// Cursor, selection and marker basics of THexEditor: what painting asks and
// what the main window reads and writes. Selection growth follows the
// overwrite state here; the insert state's rules, the selecting state's
// moves and the marker commands belong to the keyboard and mouse handling.
#include <algorithm>
#include <stdexcept>

#include "hexeditor/hex_editor.h"

namespace quorvane {

int THexEditor::GetCursorPos()
{
    const int offset = CellToOffset(CurrentCol(), CurrentRow());
    return std::clamp(offset, 0, std::max(0, GetDataSize() - 1));
}

int THexEditor::SelStart()
{
    if (FSelAnchor != -1)
        return FSelAnchor;
    return CellToOffset(CurrentCol(), CurrentRow());
}

int THexEditor::SelEnd()
{
    if (FSelAnchor == -1)
        return CellToOffset(CurrentCol(), CurrentRow());
    return FSelLast == FSelAnchor ? FSelFirst : FSelLast;
}

void THexEditor::SetSelStart(int Value)
{
    if (Value < 0 || Value >= GetDataSize())
        throw std::invalid_argument("Invalid SelStart");
    ClearSelection(true);
    CellToOffset(CurrentCol(), CurrentRow());
    const GridCell cell = OffsetToCell(Value, FInCharPane);
    FocusCell(cell.col, cell.row, true);
}

void THexEditor::SetSelEnd(int Value)
{
    if (Value < 0 || Value >= GetDataSize())
        throw std::invalid_argument("Invalid SelEnd");
    ClearSelection(true);
    FSelAnchor = CellToOffset(CurrentCol(), CurrentRow());
    FSelFirst = std::min(FSelAnchor, Value);
    FSelLast = std::max(FSelAnchor, Value);
    InvalidateLines(FSelFirst, FSelLast);
    NotifyStateChanged();
}

int THexEditor::SelLength() const
{
    if (FSelAnchor == -1)
        return 0;
    return std::max(FSelFirst, FSelLast) - std::min(FSelFirst, FSelLast) + 1;
}

bool THexEditor::IsSelected(int Offset) const
{
    return FSelAnchor != -1 && FSelFirst <= Offset && Offset <= FSelLast;
}

void THexEditor::ClearSelection(bool Repaint)
{
    FSelecting = false;
    const int first = FSelFirst;
    const int last = FSelLast;
    FSelFirst = FSelAnchor = FSelLast = -1;
    if (Repaint && first != -1)
        InvalidateLines(first, last);
    NotifyStateChanged();
}

void THexEditor::InvalidateLines(int FromOffset, int ToOffset)
{
    InvalidateCells(2, GetOffsetRow(FromOffset), GridCols() - 1, GetOffsetRow(ToOffset));
}

void THexEditor::SetMarker(std::uint8_t Index, int Line)
{
    if (Index > 9)
        throw std::invalid_argument("SetMarker : Invalid marker index");
    if (FMarkers[Index] == Line)
        return;
    FMarkers[Index] = Line;
    Invalidate();
}

int THexEditor::GetMarker(std::uint8_t Index) const
{
    const int line = FMarkers.at(Index);
    return line == -1 ? CurrentRow() : line;
}

int THexEditor::MarkerOfLine(int Line) const
{
    const auto found = std::ranges::find(FMarkers, Line);
    return found == FMarkers.end() ? -1 : static_cast<int>(found - FMarkers.begin());
}

void THexEditor::SetAllowInsertMode(bool value)
{
    FAllowInsertMode = FNoSizeChange ? false : value;
    NotifyStateChanged();
}

void THexEditor::SetNoSizeChange(bool value)
{
    FNoSizeChange = value;
    SetAllowInsertMode(FAllowInsertMode);
}

// Keeps the cursor on the document's bytes: an empty document has only cell
// (2, 0); a cell after the last byte sends the cursor to the last byte in the
// pane it is in; the blank separator column is never current.
bool THexEditor::AcceptCell(int ACol, int ARow)
{
    const int size = GetDataSize();
    if (size < 1)
        return ACol == 2 && ARow == 0;
    const int offset = CellToOffset(ACol, ARow);
    if (offset >= size) {
        CellToOffset(CurrentCol(), CurrentRow());
        const GridCell last = OffsetToCell(size - 1, FInCharPane);
        FocusCell(last.col, last.row, true);
        return false;
    }
    if (ACol == Geometry().SeparatorColumn())
        return false;
    InvalidateCell(GetTwinColumn(CurrentCol()), CurrentRow());
    InvalidateCell(GetTwinColumn(ACol), ARow);
    ClearSelection(true);
    GridCaret().SetPos(CellRect(ACol, ARow).topLeft());
    return true;
}

} // namespace quorvane
