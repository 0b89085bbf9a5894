// Copy and paste of THexEditor: the selected bytes as text on the system's
// clipboard, and a clipboard's text written at the cursor. What text stands
// for which bytes is the core's (clipboard_text.h); this reads and writes
// the document and the clipboard.
#include "hexeditor/control/hex_editor.h"

#include "hexeditor/document/clipboard_text.h"

#include <QApplication>
#include <QClipboard>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace quorvane {

void THexEditor::Beep()
{
    if (OnBeep)
        OnBeep(this);
    else
        QApplication::beep();
}

std::optional<std::string> THexEditor::SelectionText()
{
    const SelectionFields selection = Selection();
    if (!HasSelection(selection))
        return std::nullopt;
    const int count = selection.FSelLast - selection.FSelFirst + 1;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    FDocument.ReadBuffer(bytes.data(), selection.FSelFirst, count);
    CellToOffset(CurrentCol(), CurrentRow());
    if (FInCharPane)
        return CharacterCopyText(bytes, FTranslation, FMaskWhiteSpaces, static_cast<AnsiChar>(FMaskChar));
    return HexCopyText(bytes);
}

bool THexEditor::CopySelection()
{
    EndTypingRun();
    const std::optional<std::string> text = SelectionText();
    if (!text) {
        Beep();
        return false;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(*text));
    return true;
}

bool THexEditor::Paste()
{
    return PasteText(QGuiApplication::clipboard()->text().toStdString());
}

bool THexEditor::PasteText(std::string_view text)
{
    EndTypingRun();
    const int offset = CellToOffset(CurrentCol(), CurrentRow());
    const bool charPane = FInCharPane;
    const std::optional<std::vector<std::uint8_t>> bytes =
        charPane ? CharacterPasteBytes(text, FTranslation) : HexPasteBytes(text);
    const int size = GetDataSize();
    const bool insert = IsInsertMode();
    // Overwriting never changes the size: the bytes must fit before the end.
    const std::int64_t room = insert ? std::int64_t{std::numeric_limits<std::int32_t>::max()} - size
                                     : std::int64_t{size} - offset;
    if (!bytes || static_cast<std::int64_t>(bytes->size()) > room) {
        Beep();
        return false;
    }
    const auto count = static_cast<int>(bytes->size());
    const std::size_t before = FDocument.History().Position();
    FDocument.BeginUnit(false);
    struct UnitEnd {
        DocumentStore &document;
        ~UnitEnd() { document.EndUnit(); }
    } unitEnd{FDocument};
    if (insert) {
        // As typing in the insert state: the new bytes go in place of the
        // selection or before the cursor's byte, and end up selected.
        if (size == 0)
            AppendBuffer(bytes->data(), count);
        else if (SelLength() > 0)
            ReplaceSelection(bytes->data(), count);
        else
            InsertBuffer(bytes->data(), count, offset);
        if (FDocument.History().Position() == before) {
            Beep();
            return false;
        }
        return true;
    }
    // The bytes fit, so the gate takes them; bytes equal to those there
    // already make no edit, as the same digit typed again.
    OverwriteBuffer(bytes->data(), count, offset);
    // As after typing them: the selection goes and the cursor stands on the
    // byte after the last one written, or on that one at the end.
    ClearSelection(true);
    const GridCell next = OffsetToCell(std::min(offset + count, size - 1), charPane);
    FocusCell(next.col, next.row, true);
    if (FDocument.History().Position() != before)
        FDocument.FinishEdit(CurrentView());
    return true;
}

} // namespace quorvane
