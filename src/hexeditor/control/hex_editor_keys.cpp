// Keyboard input of THexEditor: every key looked up in the editor's key
// table (editor_keys.h) and run, and typing into either pane, where
// characters typed one after another make one undo step.
#include "hexeditor/control/hex_editor.h"
#include "hexeditor/view/editor_keys.h"
#include "hexeditor/view/hex_digit_entry.h"
#include "hexeditor/view/key_navigation.h"

#include <utility>

namespace quorvane {

namespace {

// Keys that only change what another key types.
bool IsModifierKey(vk::Code key)
{
    switch (key) {
    case vk::Shift:
    case vk::Control:
    case vk::Menu:
    case vk::RMenu:
    case vk::Capital:
    case vk::LWin:
    case vk::NumLock:
    case vk::Scroll:
        return true;
    default:
        return false;
    }
}

// One key's edits undo as one: Backspace in the insert state may remove the
// selection and then the byte before the cursor.
class KeyUnit {
public:
    explicit KeyUnit(DocumentStore &document) : m_document(document) { m_document.BeginUnit(false); }
    ~KeyUnit() { m_document.EndUnit(); }
    KeyUnit(const KeyUnit &) = delete;
    KeyUnit &operator=(const KeyUnit &) = delete;

private:
    DocumentStore &m_document;
};

// Clears a flag however the scope is left.
class Flagged {
public:
    explicit Flagged(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Flagged() { m_flag = false; }
    Flagged(const Flagged &) = delete;
    Flagged &operator=(const Flagged &) = delete;

private:
    bool &m_flag;
};

} // namespace

void THexEditor::HandleKeyDown(vk::Code &Key, ShiftState Shift)
{
    // A key between two typed characters, other than the first one's own,
    // ends the run of typing.
    if (!IsModifierKey(Key))
        ++m_keysSinceTyped;
    const std::optional<EditorCommand> command = EditorCommandFor(Key, Shift);
    const auto runs = [&](EditorCommand c) { return command == c; };
    // These leave the grid and the rest of the key table alone.
    if (runs(EditorCommand::Undo) || runs(EditorCommand::Redo) || runs(EditorCommand::Copy) ||
        runs(EditorCommand::Paste)) {
        Key = vk::None;
        switch (*command) {
        case EditorCommand::Undo: Undo(); break;
        case EditorCommand::Redo: Redo(); break;
        case EditorCommand::Copy: CopySelection(); break;
        default: Paste(); break;
        }
        return;
    }
    if (runs(EditorCommand::ToggleInsert)) {
        Key = vk::None;
        FInsertMode = !FInsertMode;
        if (FAutoCaretMode)
            SetAutoCaretMode(true);
        // Marks mean nothing once bytes can move.
        FDocument.ClearModifiedBytes();
        Invalidate();
        NotifyStateChanged();
        return;
    }
    const KeyUnit unit(FDocument);
    const vk::Code original = Key;
    if (runs(EditorCommand::Backspace)) {
        if (IsInsertMode()) {
            Key = vk::None;
            if (SelLength() > 0)
                DeleteSelection();
            DeleteByteAtCursor(true);
        } else {
            // The grid moves the cursor one column left.
            Key = vk::Left;
        }
    } else if (runs(EditorCommand::RemoveSelection)) {
        Key = vk::None;
        DeleteSelection();
    } else if (runs(EditorCommand::Delete)) {
        Key = vk::None;
        if (SelLength() > 0 && IsInsertMode())
            DeleteSelection();
        else if (IsInsertMode())
            DeleteByteAtCursor(false);
    }
    if (HandleKey(Shift, original))
        Key = vk::None;
    else
        TCustomGrid::HandleKeyDown(Key, Shift);
}

bool THexEditor::HandleKey(ShiftState Shift, vk::Code Key)
{
    if (Shift.Empty() && Key != vk::Shift && !IsInsertMode())
        ClearSelection(true);

    const std::optional<EditorCommand> command = EditorCommandFor(Key, Shift);
    if (!command)
        return false;
    const GridView view{TopRow(), VisibleRowCount(), GridRows(), GridCols()};
    if (const auto move = NavigationMoveFor(*command, {CurrentCol(), CurrentRow()}, Geometry(), GetDataSize(), view)) {
        if (move->topRow)
            SetTopRow(*move->topRow);
        if (move->target)
            FocusCell(move->target->col, move->target->row, true);
        return true;
    }
    switch (*command) {
    case EditorCommand::SetMarker:
        SetMarker(static_cast<std::uint8_t>(Key - vk::Key0), CurrentRow());
        return true;
    case EditorCommand::GoToMarker: {
        const auto digit = static_cast<std::uint8_t>(Key - vk::Key0);
        ClearSelection(true);
        const int row = GetMarker(digit);
        if (row < GridRows())
            FocusCell(GridGeometry::FirstHexColumn, row, true);
        else
            SetMarker(digit, -1); // its row went with the bytes it held
        return true;
    }
    case EditorCommand::StartSelecting:
        if (!FSelecting)
            ClearSelection(true);
        FSelecting = true;
        return true;
    default:
        // The grid's own keys, and those HandleKeyDown has run already.
        return false;
    }
}

void THexEditor::HandleComposedChar(std::uint8_t ch)
{
    // Only this character takes the OEM path. A release of Alt alone arms
    // nothing: after a tap of Alt, AltGr or Alt+Tab, Backspace, Enter or
    // Ctrl+letter would otherwise store their control codes in the image.
    m_composedChar = true;
    try {
        HandleChar(ch);
    } catch (...) {
        m_composedChar = false;
        throw;
    }
    m_composedChar = false;
}

void THexEditor::HandleChar(std::uint8_t ch)
{
    const int keysBetween = std::exchange(m_keysSinceTyped, 0);
    const int offset = CellToOffset(CurrentCol(), CurrentRow());
    std::optional<int> digit;
    bool accepted = offset < GetDataSize() || IsInsertMode();
    if (accepted && FInCharPane) {
        accepted = m_composedChar || TranslateFromAnsiChar(ch, FTranslation) >= 32;
    } else if (accepted) {
        digit = HexDigitValue(ch);
        accepted = digit.has_value();
    }
    if (!accepted) {
        // A character the pane cannot take is no part of a run of typing.
        EndTypingRun();
        return;
    }
    // The character goes on the run of typing when nothing came between it
    // and the one before but its own key: no other key, no cursor move, no
    // other edit (the history would have moved).
    const std::size_t before = FDocument.History().Position();
    const bool goesOn = m_run.open && keysBetween <= 1 && before == m_run.position;
    const bool joins = goesOn && m_run.recorded;
    FDocument.BeginUnit(joins);
    {
        const Flagged typing(m_typing);
        try {
            if (FInCharPane)
                TypeCharacter(ch, offset);
            else
                TypeHexDigit(*digit, offset);
        } catch (...) {
            FDocument.EndUnit();
            EndTypingRun();
            throw;
        }
    }
    FDocument.EndUnit();
    const std::size_t after = FDocument.History().Position();
    // Redone, the run leaves the cursor where typing left it: after the
    // character, not on it.
    if (after != before)
        FDocument.FinishEdit(CurrentView());
    m_run = {true, joins || after != before, after};
}

void THexEditor::AdvanceAfterTyping()
{
    // The step past a typed byte never extends a selection, even with Shift
    // held for a capital letter: in the insert state the new byte would stay
    // selected and the next character would replace it.
    FSelecting = false;
    HandleKey({}, vk::Right);
}

void THexEditor::TypeCharacter(std::uint8_t ch, int offset)
{
    // A code typed on the keypad names a character of the OEM page, stored
    // as it is, control codes too.
    const std::uint8_t value = m_composedChar ? AnsiCharToOem(ch) : TranslateFromAnsiChar(ch, FTranslation);
    const bool insert = IsInsertMode();
    if (!insert)
        ClearSelection(true);
    if (insert) {
        if (SelLength() > 0)
            ReplaceSelection(&value, 1);
        else
            InsertBuffer(&value, 1, offset);
    } else {
        ChangeByte(FDocument.ReadByte(offset), value, offset, CurrentRow());
    }
    AdvanceAfterTyping();
}

void THexEditor::TypeHexDigit(int digit, int offset)
{
    const bool insert = IsInsertMode();
    if (!insert)
        ClearSelection(true);
    const int size = GetDataSize();
    const int first = OffsetToCell(offset, false).col;
    const std::uint8_t old = offset < size ? FDocument.ReadByte(offset) : 0;
    if (!insert || (CurrentCol() != first && SelLength() == 0)) {
        // The digit replaces the nibble under the cursor.
        const bool highNibble = CurrentCol() == first + FSwapNibbles;
        ChangeByte(old, OverwriteNibble(old, digit, highNibble), offset, CurrentRow());
        if (insert && offset + 1 == size) {
            // Typing goes on past the end: a selected zero byte to fill next.
            const std::uint8_t zero = 0;
            AppendBuffer(&zero, 1);
            return;
        }
        AdvanceAfterTyping();
        return;
    }
    const std::uint8_t value = FirstColumnByte(digit, FSwapNibbles != 0);
    if (size == 0)
        AppendBuffer(&value, 1);
    else if (SelLength() > 0)
        ReplaceSelection(&value, 1);
    else
        InsertBuffer(&value, 1, offset);
    AdvanceAfterTyping();
}

} // namespace quorvane
