#pragma once
// THexEditor: the hex editor control. Every document byte shows twice on its
// grid row, as two hex digits and as one character, after the row's offset
// and a marker column. The document lives in a temporary file (DocumentStore);
// the grid stand-in TCustomGrid gives the cells, the current cell and the
// paint loop.
//
// The class is spread over files by concern: hex_editor.cpp (construction,
// document glue, layout, appearance, focus), hex_editor_paint.cpp (PaintCell),
// hex_editor_selection.cpp (cursor, selection filter and markers),
// hex_editor_editing.cpp (the edits), hex_editor_history.cpp (undo and
// redo), hex_editor_clipboard.cpp (copy and paste), hex_editor_keys.cpp and
// hex_editor_mouse.cpp (input).
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hexeditor/document/char_translation.h"
#include "hexeditor/document/document_store.h"
#include "hexeditor/view/grid_geometry.h"
#include "hexeditor/view/offset_text.h"
#include "hexeditor/view/selection.h"
#include "platform/toolkit/colors.h"
#include "platform/toolkit/custom_grid.h"

namespace quorvane {

enum class TCaretStyle : unsigned char { csFull, csLeftLine, csBottomLine };
using enum TCaretStyle;

class THexEditor : public TCustomGrid {
    Q_OBJECT

public:
    explicit THexEditor(QWidget *parent = nullptr);
    ~THexEditor() override;

    // --- document ---------------------------------------------------------
    // Replaces the document by the whole content of Stream, read from its
    // start; the cursor goes to the first byte. True; failures raise and
    // leave the previous document, cursor and selection as they were.
    bool LoadFromStream(std::istream &Stream);
    // The same for the open file fd, cloned or copied inside the kernel
    // (DocumentStore::LoadFromFile).
    bool LoadFromFile(int fd, const std::string &imagePath = {});
    // The same, but shown at once while the copy fills behind the view, a
    // few chunks between events (DocumentStore::OpenFromFile).
    bool OpenFromFile(int fd, const std::string &imagePath);
    // Raised, after the event that found it, when the file a fill copies
    // from changed: the document cannot be completed.
    TNotifyEvent OnFillFailed;
    // Runs `work`, the rest of a fill that the first edit waits for, under
    // the hourglass; the window adds its progress bar.
    std::function<void(const std::function<void()> &work)> OnFillWait;
    // Takes over the document a dead window left, as a load does, but named
    // as its image and modified (DocumentStore::Recover).
    void Recover(Leftover &leftover);
    // Writes the document to AFileName (UTF-8 path), with a backup copy when
    // the rule asks for one. False when the document was not written.
    bool SaveToFile(const std::string &AFileName);
    void CreateEmptyFile(const std::string &AName);
    [[nodiscard]] int GetDataSize() { return FDocument.GetDataSize(); }
    [[nodiscard]] bool Modified() const { return FDocument.Modified(); }
    [[nodiscard]] const std::string &FileName() const { return FDocument.FileName(); }
    [[nodiscard]] bool CreateBackup() const { return FDocument.CreateBackup(); }
    void SetCreateBackup(bool value) { FDocument.SetCreateBackup(value); }
    [[nodiscard]] const std::string &BackupExtension() const { return FDocument.BackupExtension(); }
    void SetBackupExtension(std::string value) { FDocument.SetBackupExtension(std::move(value)); }
    [[nodiscard]] DocumentStore &Document() { return FDocument; }
    // Posts the state event; OnStateChanged follows once the current
    // operation has returned.
    void NotifyStateChanged();
    // False in the insert state.
    [[nodiscard]] bool IsByteChanged(int Pos) const;
    // Raised after the control's state changed; directly by CreateEmptyFile,
    // LoadFromStream and a successful SaveToFile, posted otherwise.
    TNotifyEvent OnStateChanged;

    // --- cursor, selection and markers --------------------------------------
    // The cursor's offset, within 0 .. max(0, size - 1).
    [[nodiscard]] int GetCursorPos();
    // The end of the selection at which it began; the cursor without one.
    [[nodiscard]] int SelStart();
    // Drops the selection and puts the cursor on byte Value, in its pane.
    void SetSelStart(int Value);
    // Drops the selection and puts the cursor on byte Value in the hex pane,
    // scrolled into view (Go to).
    void GoToOffset(int Value);
    // The selection's other end; the cursor without one.
    [[nodiscard]] int SelEnd();
    // Selects from the cursor's byte to byte Value.
    void SetSelEnd(int Value);
    [[nodiscard]] int SelLength() const;
    [[nodiscard]] bool IsSelected(int Offset) const;
    void ClearSelection(bool Repaint);
    // Starts a selection at the old cursor cell or moves its free end to the
    // new one; the cursor itself does not move.
    void ExtendSelection(int OldCol, int OldRow, int NewCol, int NewRow);
    // Puts the cursor on a byte counted from the start (Origin 0), the
    // cursor (1) or the last byte (2). Outside the document it fails when
    // Strict, else stops at the nearest end. False on an empty document.
    bool Seek(int Offset, int Origin, bool Strict);
    // The three selection fields; FSelAnchor -1 means nothing is selected.
    [[nodiscard]] SelectionFields Selection() const { return {FSelFirst, FSelAnchor, FSelLast}; }
    // While set, cursor moves extend the selection.
    [[nodiscard]] bool Selecting() const { return FSelecting; }
    // The Insert key's state, in effect only through IsInsertMode.
    [[nodiscard]] bool InsertModeKey() const { return FInsertMode; }
    // Repaints both panes of the rows that hold offsets FromOffset..ToOffset.
    void InvalidateLines(int FromOffset, int ToOffset);
    // Sets marker Index (0..9) to grid row Line; -1 unsets it. Raises
    // "SetMarker : Invalid marker index" for an index above 9.
    void SetMarker(std::uint8_t Index, int Line);
    // The marker's row, or the cursor's row while the marker is unset.
    [[nodiscard]] int GetMarker(std::uint8_t Index) const;
    // Lowest-numbered marker set on the row, or -1.
    [[nodiscard]] int MarkerOfLine(int Line) const;
    [[nodiscard]] bool IsInsertMode() const { return FInsertMode && !FNoSizeChange && FAllowInsertMode; }
    [[nodiscard]] bool AllowInsertMode() const { return FAllowInsertMode; }
    void SetAllowInsertMode(bool value);
    [[nodiscard]] bool NoSizeChange() const { return FNoSizeChange; }
    void SetNoSizeChange(bool value);

    // --- editing (hex_editor_editing.cpp) ------------------------------------
    // Every edit asks the edit gate first and does nothing when refused.
    // Overwrites the byte at Pos (read as OldValue) and repaints its three
    // cells on grid row ARow; an equal value writes nothing.
    void ChangeByte(std::uint8_t OldValue, std::uint8_t NewValue, int Pos, int ARow);
    // Removes the selected bytes, or the byte at the cursor.
    void DeleteSelection();
    // Removes the byte before the cursor (Backward) or at it.
    void DeleteByteAtCursor(bool Backward);
    // Inserts Count bytes at Pos; inserted at the cursor they become selected.
    void InsertBuffer(const void *Buffer, int Count, int Pos);
    // Appends Count bytes, selects them and puts the cursor on the first.
    void AppendBuffer(const void *Buffer, int Count);
    // Puts Count bytes in place of the selection (under NoSizeChange fitted
    // to its length), or inserts them at the cursor without one.
    void ReplaceSelection(const void *Buffer, int Count);
    // Writes Count bytes over those from Pos on (Pos + Count at most the
    // size), as one edit; in the overwrite state the bytes that change are
    // marked. Nothing changes, not even Modified, when they hold these
    // bytes already. Cursor and selection stay.
    void OverwriteBuffer(const void *Buffer, int Count, int Pos);
    // The bytes an edit removes, StartPos to EndPos - 1, and the cell for the
    // cursor afterwards: the selection in the cursor's pane, or the cursor's byte.
    void GetDeleteRange(int &StartPos, int &EndPos, int &ACol, int &ARow);
    // Removes StartPos .. EndPos - 1, puts the cursor on (ACol, ARow) or on
    // the last byte when that lies after the end, drops the selection.
    void DeleteRange(int StartPos, int EndPos, int ACol, int ARow);

    // --- undo and redo (hex_editor_history.cpp) --------------------------------
    // Takes the last edit back (Ctrl+Z): bytes, size, change marks, and the
    // cursor and selection as they were before it. A paste is one edit, and
    // so is a run of typing: characters typed one after another with
    // nothing but their own keys between them (no other key, click or
    // edit), never across a save. False when there is nothing to undo, or
    // the edit would change the size under NoSizeChange.
    bool Undo();
    // Makes the last undone edit again (Ctrl+Y, Ctrl+Shift+Z), with the
    // cursor and selection it left.
    bool Redo();
    [[nodiscard]] bool CanUndo() const { return FDocument.CanUndo(); }
    [[nodiscard]] bool CanRedo() const { return FDocument.CanRedo(); }
    // Where the cursor and selection stand now, as the history keeps it.
    [[nodiscard]] EditView CurrentView();

    // --- copy and paste (hex_editor_clipboard.cpp) ------------------------------
    // What Ctrl+C puts on the clipboard: the selected bytes as hex bytes
    // ("0A 1B 2C") when the cursor is in the hex pane, as the characters the
    // pane shows when it is in the character pane. Nothing without a
    // selection.
    [[nodiscard]] std::optional<std::string> SelectionText();
    // Ctrl+C: SelectionText onto the system's clipboard; false, with a beep,
    // without a selection.
    bool CopySelection();
    // Writes what text stands for in the cursor's pane (hex bytes, blanks
    // optional; or characters, each as typing it stores it) at the cursor,
    // as one undo step through the edit gate: over the bytes there in the
    // overwrite state, in place of the selection or before the cursor in
    // the insert state. Refused with a beep, nothing written, when the text
    // holds anything but bytes, or in the overwrite state would run past
    // the end. Written over, the cursor then stands after the bytes (on
    // the last byte at the end); inserted, they are selected as any
    // insertion leaves them.
    bool PasteText(std::string_view text);
    // Ctrl+V: PasteText with the clipboard's text.
    bool Paste();
    // Raised for a command that is refused (a paste that cannot be written,
    // a copy of nothing); without a handler the system beeps.
    TNotifyEvent OnBeep;

    // --- keyboard (hex_editor_keys.cpp) ---------------------------------------
    // The control's table of navigation, pane, marker and Shift keys. True
    // when the key was used, whether or not the cursor moved.
    bool HandleKey(ShiftState Shift, vk::Code Key);

    // --- layout -------------------------------------------------------------
    [[nodiscard]] int BytesPerLine() const { return FBytesPerLine; }
    // 1 to 256; raises "Invalid BytesPerLine argument" otherwise. The cursor
    // stays on its byte and pane, the selection on its bytes.
    void SetBytesPerLine(int value);
    [[nodiscard]] int BytesPerColumn() const { return FNibblesPerColumn / 2; }
    // Values below 1 are ignored: the layout needs at least one byte a group.
    void SetBytesPerColumn(int value);
    [[nodiscard]] bool ShowMarkerColumn() const { return FShowMarkerColumn; }
    void SetShowMarkerColumn(bool value);

    [[nodiscard]] GridGeometry Geometry() const { return {FBytesPerLine, FNibblesPerColumn}; }
    [[nodiscard]] int GetRowOffset(int row) const { return Geometry().GetRowOffset(row); }
    [[nodiscard]] int GetOffsetRow(int offset) const { return Geometry().GetOffsetRow(offset); }
    // Also records the cell's pane in FInCharPane.
    int CellToOffset(int col, int row);
    [[nodiscard]] GridCell OffsetToCell(int offset, bool charPane) const
    {
        return Geometry().OffsetToCell(offset, charPane);
    }
    [[nodiscard]] int GetTwinColumn(int col, bool &inCharPane) const;
    [[nodiscard]] int GetTwinColumn(int col) const { return Geometry().GetTwinColumn(col).col; }
    // The pane of the cell last passed to CellToOffset.
    [[nodiscard]] bool InCharPane() const { return FInCharPane; }
    [[nodiscard]] int CharWidth() const { return FCharWidth; }
    [[nodiscard]] int CharHeight() const { return FCharHeight; }
    [[nodiscard]] int OffsetChars() const { return FOffsetChars; }

    // Brings the grid in line with the document's size.
    void DataSizeChanged();
    // Character cell, column widths and row height from the control's font.
    void AdjustMetrics();
    void AdjustOffsetColumn();

    // --- appearance ---------------------------------------------------------
    [[nodiscard]] TColors &Colors() { return *FColors; }
    [[nodiscard]] const TColors &Colors() const { return *FColors; }
    [[nodiscard]] TOffsetDisplayStyle OffsetDisplay() const { return FOffsetDisplay; }
    void SetOffsetDisplay(TOffsetDisplayStyle value);
    [[nodiscard]] char OffsetSeparator() const { return FOffsetSeparator; }
    void SetOffsetSeparator(char value);
    [[nodiscard]] TCaretStyle CaretStyle() const { return FCaretStyle; }
    void SetCaretStyle(TCaretStyle value);
    [[nodiscard]] bool FocusFrame() const { return FFocusFrame; }
    void SetFocusFrame(bool value);
    [[nodiscard]] bool SwapNibbles() const { return FSwapNibbles != 0; }
    void SetSwapNibbles(bool value);
    [[nodiscard]] bool MaskWhiteSpaces() const { return FMaskWhiteSpaces; }
    void SetMaskWhiteSpaces(bool value);
    [[nodiscard]] char MaskChar() const { return FMaskChar; }
    void SetMaskChar(char value);
    [[nodiscard]] bool AutoCaretMode() const { return FAutoCaretMode; }
    // True also sets the caret style for the insert state now.
    void SetAutoCaretMode(bool value);
    [[nodiscard]] TTranslationType Translation() const { return FTranslation; }
    void SetTranslation(TTranslationType value);
    // Builds the caret's shape for CaretStyle and makes it the grid's caret.
    void MakeCaret();
    // A new caret of the present style and cell size, while the control has
    // the focus; painting puts it on the cursor cell.
    void RebuildCaret();
    [[nodiscard]] const QImage &CaretBitmap() const { return FCaretBitmap; }

protected:
    bool AcceptCell(int ACol, int ARow) override;
    void PaintCell(GridCanvas &canvas, int ACol, int ARow, const QRect &ARect, TGridDrawState AState) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    void HandleKeyDown(vk::Code &Key, ShiftState Shift) override;
    // The character message: typing in either pane.
    void HandleChar(std::uint8_t ch) override;
    // A code typed with Alt on the keypad: the character pane stores it as
    // an OEM code, control codes too.
    void HandleComposedChar(std::uint8_t ch) override;
    void HandleMouseDown(Qt::MouseButton Button, ShiftState Shift, int X, int Y) override;
    // Keeps the caret on the cursor cell, or parks it while that is out of view.
    void HandleScroll(Qt::Orientation orientation) override;
    void wheelEvent(QWheelEvent *event) override;
    // The cursor's offset and byte, for assistive technology.
    [[nodiscard]] QString AccessibleCellText() override;
    [[nodiscard]] int AccessibleValue() override;
    [[nodiscard]] int AccessibleMaximum() override;
    void SetAccessibleValue(int value) override;

private:
    void DataSizeChangedView();
    void SetSelection(const SelectionFields &selection);
    void TypeCharacter(std::uint8_t ch, int offset);
    void TypeHexDigit(int digit, int offset);
    void AdvanceAfterTyping();
    void ApplyView(const EditView &view);
    [[nodiscard]] bool MayStep(std::span<const EditStep> unit) const;
    // Anything but a typed character ends the run of typing (m_run).
    void EndTypingRun() { m_run.open = false; }
    void Beep();

    // Runs the next steps of a fill between events.
    void ScheduleFill(int delayMs = 0);
    bool m_fillScheduled = false;

    // The selection filter's re-entry flag, one for all editors: clear only
    // while a filter run and the one cursor move it starts are under way.
    static inline bool m_filterArmed = true;

    // Fields in the order the control's documents list them; the document's
    // own (size, storage, read window, name, marks) live in FDocument.
    int FCharWidth = -1;
    int FCharHeight = -1;
    bool FInsertMode = false;
    QImage FCaretBitmap;
    std::unique_ptr<TColors> FColors;
    int FBytesPerLine = 16;
    int FOffsetChars = -1;
    int FHexCols = 32;
    DocumentStore FDocument;
    int FSwapNibbles = 0;
    bool FFocusFrame = true;
    int FNibblesPerColumn = 4;
    bool FInCharPane = false;
    std::array<int, 10> FMarkers;
    int FSelFirst = -1;
    int FSelAnchor = -1;
    int FSelLast = -1;
    bool FSelecting = false;
    TTranslationType FTranslation = ttAnsi;
    TOffsetDisplayStyle FOffsetDisplay = odHex;
    char FOffsetSeparator = ':';
    TCaretStyle FCaretStyle = csFull;
    bool FShowMarkerColumn = true;
    // Set only while a character composed with Alt and the keypad is typed.
    bool m_composedChar = false;
    // Characters typed one after another, with only their own keys between
    // them, undo as one step: the run the last typed character left open,
    // whether its steps began yet, and the history's position it left.
    struct TypingRun {
        bool open = false;
        bool recorded = false;
        std::size_t position = 0;
    };
    TypingRun m_run;
    // Keys other than modifiers since the last typed character.
    int m_keysSinceTyped = 0;
    // Set while a typed character is stored: its edits and moves are the
    // run's own.
    bool m_typing = false;
    bool FMaskWhiteSpaces = true;
    char FMaskChar = '.';
    bool FNoSizeChange = false;
    bool FAllowInsertMode = false;
    bool FAutoCaretMode = true;
};

} // namespace quorvane
