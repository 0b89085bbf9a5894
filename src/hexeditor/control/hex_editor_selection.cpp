// The cursor, the selection and the markers of THexEditor: the selection
// filter that every cursor move passes, what the main window reads and
// writes, and what painting asks.
#include <algorithm>
#include <stdexcept>

#include "hexeditor/control/hex_editor.h"
#include "hexeditor/view/cursor_reading.h"
#include "platform/posix/code_pages.h"
#include "platform/toolkit/key_state.h"

namespace quorvane {

namespace {

// Clears the filter's re-entry flag for one filter run and sets it again
// however the run ends.
class FilterRun {
public:
    explicit FilterRun(bool &armed) : m_armed(armed) { m_armed = false; }
    ~FilterRun() { m_armed = true; }
    FilterRun(const FilterRun &) = delete;
    FilterRun &operator=(const FilterRun &) = delete;

private:
    bool &m_armed;
};

} // namespace

void THexEditor::SetSelection(const SelectionFields &selection)
{
    FSelFirst = selection.FSelFirst;
    FSelAnchor = selection.FSelAnchor;
    FSelLast = selection.FSelLast;
}

int THexEditor::GetCursorPos()
{
    return ClampCursorPos(CellToOffset(CurrentCol(), CurrentRow()), GetDataSize());
}

int THexEditor::SelStart()
{
    return SelStartOf(Selection(), CellToOffset(CurrentCol(), CurrentRow()));
}

int THexEditor::SelEnd()
{
    return SelEndOf(Selection(), CellToOffset(CurrentCol(), CurrentRow()));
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

void THexEditor::GoToOffset(int Value)
{
    if (Value < 0 || Value >= GetDataSize())
        throw std::invalid_argument("Invalid offset");
    ClearSelection(true);
    const GridCell cell = OffsetToCell(Value, false);
    FocusCell(cell.col, cell.row, true);
    CellToOffset(CurrentCol(), CurrentRow());
}

void THexEditor::SetSelEnd(int Value)
{
    if (Value < 0 || Value >= GetDataSize())
        throw std::invalid_argument("Invalid SelEnd");
    ClearSelection(true);
    CellToOffset(CurrentCol(), CurrentRow());
    const GridCell cell = OffsetToCell(Value, FInCharPane);
    ExtendSelection(CurrentCol(), CurrentRow(), cell.col, cell.row);
}

int THexEditor::SelLength() const
{
    return quorvane::SelLength(Selection());
}

bool THexEditor::IsSelected(int Offset) const
{
    return quorvane::IsSelected(Selection(), Offset);
}

void THexEditor::ClearSelection(bool Repaint)
{
    FSelecting = false;
    const int first = FSelFirst;
    const int last = FSelLast;
    SetSelection({});
    if (Repaint && first != -1)
        InvalidateLines(first, last);
    NotifyStateChanged();
}

void THexEditor::ExtendSelection(int OldCol, int OldRow, int NewCol, int NewRow)
{
    const int newOffset = CellToOffset(NewCol, NewRow);
    const int oldOffset = FSelAnchor == -1 ? CellToOffset(OldCol, OldRow) : -1;
    const SelectionStep step = quorvane::ExtendSelection(Selection(), oldOffset, newOffset, IsInsertMode());
    SetSelection(step.fields);
    for (int i = 0; i < step.repaintCount; ++i)
        InvalidateLines(step.repaint[static_cast<std::size_t>(i)].from, step.repaint[static_cast<std::size_t>(i)].to);
    NotifyStateChanged();
    NotifyAccessibleValue();
}

QString THexEditor::AccessibleCellText()
{
    CursorReading reading;
    reading.offset = GetCursorPos();
    CellToOffset(CurrentCol(), CurrentRow());
    reading.charPane = FInCharPane;
    reading.selected = SelLength();
    if (GetDataSize() > 0) {
        const std::uint8_t byte = FDocument.ReadByte(reading.offset);
        reading.byte = byte;
        reading.shown = AnsiToUnicode(TranslateToAnsiChar(byte, FTranslation, FMaskWhiteSpaces,
                                                          static_cast<AnsiChar>(FMaskChar)));
    }
    return QString::fromStdString(CursorReadingText(reading));
}

int THexEditor::AccessibleValue()
{
    return GetCursorPos();
}

int THexEditor::AccessibleMaximum()
{
    return std::max(0, GetDataSize() - 1);
}

void THexEditor::SetAccessibleValue(int value)
{
    if (value >= 0 && value < GetDataSize())
        SetSelStart(value);
}

void THexEditor::InvalidateLines(int FromOffset, int ToOffset)
{
    const int from = GetOffsetRow(std::max(0, std::min(FromOffset, ToOffset)));
    const int to = GetOffsetRow(std::max(0, std::max(FromOffset, ToOffset)));
    InvalidateCells(2, from, GridCols() - 1, to);
}

bool THexEditor::Seek(int Offset, int Origin, bool Strict)
{
    const auto target = SeekTarget(Offset, Origin, Strict, GetCursorPos(), GetDataSize());
    if (!target)
        return false;
    SetSelStart(*target);
    return true;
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

// The selection filter, asked before any cell becomes current. It keeps the
// cursor on the document's bytes (redirecting moves past the end to the last
// byte, and mouse moves onto the blank separator column to the hex pane),
// drops the selection unless Shift or the left button is held, and extends
// it in the selecting state.
bool THexEditor::AcceptCell(int ACol, int ARow)
{
    // Typing's own step to the next byte is part of its run; any other move
    // ends it.
    if (!m_typing)
        EndTypingRun();
    const int size = GetDataSize();
    if (size < 1)
        return ACol == GridGeometry::FirstHexColumn && ARow == 0;
    // A move the filter starts itself passes straight through.
    if (m_filterArmed) {
        const FilterRun run(m_filterArmed);
        const bool leftHeld = KeyIsDown(vk::LButton);
        if (!KeyIsDown(vk::Shift) && !leftHeld)
            ClearSelection(true);
        CellToOffset(CurrentCol(), CurrentRow());
        const FilterDecision decision = FilterCell(Geometry(), size, {ACol, ARow}, FInCharPane, leftHeld);
        if (!decision.allow) {
            if (decision.redirect)
                FocusCell(decision.redirect->col, decision.redirect->row, true);
            return false;
        }
    }
    // The twin cells carry the cursor frame; the grid repaints the cursor
    // cells themselves.
    InvalidateCell(GetTwinColumn(CurrentCol()), CurrentRow());
    InvalidateCell(GetTwinColumn(ACol), ARow);
    if (FSelecting)
        ExtendSelection(CurrentCol(), CurrentRow(), ACol, ARow);
    else
        ClearSelection(true);
    // A cell out of view has no rectangle yet; painting after the scroll
    // puts the caret on it.
    GridCaret().SetPos(CellRect(ACol, ARow).topLeft());
    return true;
}

} // namespace quorvane
