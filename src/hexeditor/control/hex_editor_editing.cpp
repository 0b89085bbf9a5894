// The edits of THexEditor: overwrite one byte or a run of them, remove the
// selection or one byte, insert, append and replace. Each passes the edit
// gate first, changes the temporary file through the document store, keeps
// the change marks and the read window in step, reports itself to the edit
// history, and leaves cursor and selection in a set place. An edit that does
// not come from typing ends the run of typing.
#include <algorithm>
#include <vector>

#include "hexeditor/document/edit_gate.h"
#include "hexeditor/control/hex_editor.h"

namespace quorvane {

void THexEditor::ChangeByte(std::uint8_t OldValue, std::uint8_t NewValue, int Pos, int ARow)
{
    if (!m_typing)
        EndTypingRun();
    if (OldValue == NewValue)
        return;
    if (!BeginEdit(FDocument, ekByteChanged, 1, 1, FNoSizeChange))
        return;
    FDocument.RecordEdit(ekByteChanged, Pos, 1, &NewValue, 1, CurrentView());
    FDocument.WriteByte(Pos, NewValue);
    FDocument.UpdateCacheByte(Pos, NewValue);
    if (!IsInsertMode())
        FDocument.MarkByteChanged(Pos);
    // Only the byte's two nibble cells and its character cell change.
    const int col = OffsetToCell(Pos, false).col;
    InvalidateCells(col, ARow, col + 1, ARow);
    InvalidateCell(GetTwinColumn(col), ARow);
    FDocument.FinishEdit(CurrentView());
    // The cursor may stay on the byte (the last one, or a nibble).
    NotifyAccessibleValue();
}

void THexEditor::OverwriteBuffer(const void *Buffer, int Count, int Pos)
{
    if (!m_typing)
        EndTypingRun();
    const auto *bytes = static_cast<const std::uint8_t *>(Buffer);
    std::vector<std::uint8_t> old(static_cast<std::size_t>(Count));
    FDocument.ReadBuffer(old.data(), Pos, Count);
    // As for one byte: the same bytes again are no edit.
    if (std::equal(old.begin(), old.end(), bytes))
        return;
    if (!BeginEdit(FDocument, ekBytesOverwritten, Count, Count, FNoSizeChange))
        return;
    FDocument.RecordEdit(ekBytesOverwritten, Pos, Count, Buffer, Count, CurrentView());
    FDocument.WriteBuffer(Buffer, Pos, Count);
    if (!IsInsertMode()) {
        for (int i = 0; i < Count; ++i) {
            if (old[static_cast<std::size_t>(i)] != bytes[i])
                FDocument.MarkByteChanged(Pos + i);
        }
    }
    InvalidateLines(Pos, Pos + Count - 1);
    FDocument.FinishEdit(CurrentView());
    NotifyAccessibleValue();
}

void THexEditor::GetDeleteRange(int &StartPos, int &EndPos, int &ACol, int &ARow)
{
    // An empty selection (possible in the insert state) removes like none.
    if (!HasSelection(Selection())) {
        StartPos = CellToOffset(CurrentCol(), CurrentRow());
        EndPos = StartPos + 1;
        ACol = CurrentCol();
        ARow = CurrentRow();
        return;
    }
    StartPos = FSelFirst;
    EndPos = FSelLast + 1;
    CellToOffset(CurrentCol(), CurrentRow());
    const GridCell cell = OffsetToCell(FSelFirst, FInCharPane);
    ACol = cell.col;
    ARow = cell.row;
}

void THexEditor::DeleteRange(int StartPos, int EndPos, int ACol, int ARow)
{
    FDocument.InternalDeleteRange(StartPos, EndPos);
    const int size = GetDataSize();
    if (CellToOffset(ACol, ARow) >= size) {
        const GridCell last = OffsetToCell(size - 1, FInCharPane);
        FocusCell(last.col, last.row, true);
    } else {
        FocusCell(ACol, ARow, true);
    }
    DataSizeChanged();
    ClearSelection(false);
    Invalidate();
}

void THexEditor::DeleteSelection()
{
    if (!m_typing)
        EndTypingRun();
    int startPos = 0;
    int endPos = 0;
    int col = 0;
    int row = 0;
    GetDeleteRange(startPos, endPos, col, row);
    if (!BeginEdit(FDocument, ekBytesRemoved, 0, endPos - startPos, FNoSizeChange))
        return;
    FDocument.RecordEdit(ekBytesRemoved, startPos, endPos - startPos, nullptr, 0, CurrentView());
    // The bytes from the edit point on move, and their marks with them.
    FDocument.CutModifiedBytes(startPos);
    DeleteRange(startPos, endPos, col, row);
    FDocument.FinishEdit(CurrentView());
}

void THexEditor::DeleteByteAtCursor(bool Backward)
{
    if (!m_typing)
        EndTypingRun();
    const int cursor = GetCursorPos();
    if (Backward) {
        if (cursor == 0)
            return;
        if (!BeginEdit(FDocument, ekBytesRemoved, 0, 1, FNoSizeChange))
            return;
        FDocument.RecordEdit(ekBytesRemoved, cursor - 1, 1, nullptr, 0, CurrentView());
        DeleteRange(cursor - 1, cursor, CurrentCol(), CurrentRow());
        Seek(cursor - 1, 0, true);
        FDocument.FinishEdit(CurrentView());
        return;
    }
    if (cursor == GetDataSize())
        return;
    if (!BeginEdit(FDocument, ekBytesRemoved, 0, 1, FNoSizeChange))
        return;
    FDocument.RecordEdit(ekBytesRemoved, cursor, 1, nullptr, 0, CurrentView());
    DeleteRange(cursor, cursor + 1, CurrentCol(), CurrentRow());
    FDocument.FinishEdit(CurrentView());
}

void THexEditor::InsertBuffer(const void *Buffer, int Count, int Pos)
{
    if (!m_typing)
        EndTypingRun();
    if (!BeginEdit(FDocument, ekInsertBuffer, Count, 0, FNoSizeChange))
        return;
    FDocument.RecordEdit(ekInsertBuffer, Pos, 0, Buffer, Count, CurrentView());
    FDocument.InternalInsertBuffer(Buffer, Count, Pos);
    FDocument.CutModifiedBytes(Pos);
    if (Pos == CellToOffset(CurrentCol(), CurrentRow())) {
        SetSelection({Pos, Pos, Pos + Count - 1});
        NotifyStateChanged();
    }
    Invalidate();
    FDocument.FinishEdit(CurrentView());
    // The cursor's cell shows the first new byte now.
    NotifyAccessibleValue();
}

void THexEditor::AppendBuffer(const void *Buffer, int Count)
{
    if (!m_typing)
        EndTypingRun();
    if (!BeginEdit(FDocument, ekAppendBuffer, Count, 0, FNoSizeChange))
        return;
    const int oldSize = GetDataSize();
    FDocument.RecordEdit(ekAppendBuffer, oldSize, 0, Buffer, Count, CurrentView());
    FDocument.CutModifiedBytes(oldSize);
    FDocument.InternalAppendBuffer(Buffer, Count);
    CellToOffset(CurrentCol(), CurrentRow());
    const GridCell first = OffsetToCell(oldSize, FInCharPane);
    FocusCell(first.col, first.row, true);
    SetSelection({oldSize, oldSize, oldSize + Count - 1});
    NotifyStateChanged();
    Invalidate();
    FDocument.FinishEdit(CurrentView());
}

void THexEditor::ReplaceSelection(const void *Buffer, int Count)
{
    if (!m_typing)
        EndTypingRun();
    if (!HasSelection(Selection())) {
        InsertBuffer(Buffer, Count, SelStart());
        return;
    }
    if (FNoSizeChange) {
        // The document keeps its size: surplus bytes are dropped, a shorter
        // buffer replaces only the selection's first bytes.
        if (Count > SelLength()) {
            Count = SelLength();
        } else if (Count < SelLength()) {
            SetSelStart(std::min(SelStart(), SelEnd()));
            SetSelEnd(SelStart() + Count - 1);
        }
    }
    if (!BeginEdit(FDocument, ekReplaceSelection, Count, SelLength(), FNoSizeChange))
        return;
    const int oldCol = CurrentCol();
    const int oldRow = CurrentRow();
    int startPos = 0;
    int endPos = 0;
    int col = 0;
    int row = 0;
    GetDeleteRange(startPos, endPos, col, row);
    FDocument.RecordEdit(ekReplaceSelection, startPos, endPos - startPos, Buffer, Count, CurrentView());
    FDocument.CutModifiedBytes(startPos);
    DeleteRange(startPos, endPos, col, row);
    FDocument.InternalInsertBuffer(Buffer, Count, startPos);
    const int oldOffset = CellToOffset(oldCol, oldRow);
    if (oldOffset == startPos && oldOffset < GetDataSize()) {
        FocusCell(oldCol, oldRow, true);
        SetSelection({startPos, startPos, startPos + Count - 1});
        NotifyStateChanged();
    }
    FDocument.FinishEdit(CurrentView());
}

} // namespace quorvane
