// Undo and redo for THexEditor: the document store takes a unit of steps
// (one edit, a paste, a run of typing) back or forward; the control puts
// cursor and selection where that unit found or left them.
#include <algorithm>

#include "hexeditor/control/hex_editor.h"

namespace quorvane {

namespace {

// A selection that fits a document of size bytes, with its anchor on one of
// its ends; the insert state's empty selection (last = first - 1) included.
bool FitsDocument(const SelectionFields &s, int size)
{
    if (s.FSelAnchor == -1)
        return false;
    return s.FSelFirst >= 0 && s.FSelFirst < size && s.FSelLast < size && s.FSelLast >= s.FSelFirst - 1 &&
           (s.FSelAnchor == s.FSelFirst || s.FSelAnchor == s.FSelLast);
}

} // namespace

EditView THexEditor::CurrentView()
{
    const int offset = CellToOffset(CurrentCol(), CurrentRow());
    const bool charPane = FInCharPane;
    const bool second = !charPane && CurrentCol() != OffsetToCell(offset, false).col;
    return {offset, charPane, second, Selection()};
}

void THexEditor::ApplyView(const EditView &view)
{
    FSelecting = false;
    ClearSelection(false);
    const int size = GetDataSize();
    if (size == 0) {
        FocusCell(GridGeometry::FirstHexColumn, 0, true);
    } else {
        GridCell cell = OffsetToCell(std::clamp(view.cursor, 0, size - 1), view.charPane);
        if (view.secondNibble && !view.charPane)
            ++cell.col;
        FocusCell(cell.col, cell.row, true);
    }
    if (FitsDocument(view.selection, size))
        SetSelection(view.selection);
    NotifyStateChanged();
    Invalidate();
}

bool THexEditor::MayStep(std::span<const EditStep> unit) const
{
    // NoSizeChange forbids every change of size, a step back included.
    return !(FNoSizeChange && std::ranges::any_of(unit, [](const EditStep &step) { return step.ChangesSize(); }));
}

bool THexEditor::Undo()
{
    EndTypingRun();
    if (!FDocument.CanUndo() || !MayStep(FDocument.History().UnitToUndo()))
        return false;
    ApplyView(FDocument.Undo());
    return true;
}

bool THexEditor::Redo()
{
    EndTypingRun();
    if (!FDocument.CanRedo() || !MayStep(FDocument.History().UnitToRedo()))
        return false;
    ApplyView(FDocument.Redo());
    return true;
}

} // namespace quorvane
