// Keyboard input of THexEditor: Insert, Backspace and Delete, the table of
// navigation, pane, marker and Shift keys, and typing into either pane.
#include "hexeditor/view/hex_digit_entry.h"
#include "hexeditor/control/hex_editor.h"
#include "hexeditor/view/key_navigation.h"

namespace quorvane {

namespace {

constexpr ShiftState kCtrl{ShiftFlag::Ctrl};
constexpr ShiftState kCtrlShift = ShiftFlag::Ctrl | ShiftFlag::Shift;
constexpr vk::Code kKeyY = vk::KeyA + ('Y' - 'A');
constexpr vk::Code kKeyZ = vk::KeyA + ('Z' - 'A');

} // namespace

void THexEditor::HandleKeyDown(vk::Code &Key, ShiftState Shift)
{
    // Z and Y with Ctrl are in no row of the key table, so these take
    // nothing away from it.
    const bool undo = Key == kKeyZ && Shift == kCtrl;
    const bool redo = (Key == kKeyY && Shift == kCtrl) || (Key == kKeyZ && Shift == kCtrlShift);
    if (undo || redo) {
        Key = vk::None;
        if (undo)
            Undo();
        else
            Redo();
        return;
    }
    if (Key == vk::Insert) {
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
    const vk::Code original = Key;
    if (Key == vk::Back) {
        if (IsInsertMode()) {
            Key = vk::None;
            if (SelLength() > 0)
                DeleteSelection();
            DeleteByteAtCursor(true);
        } else {
            // The grid moves the cursor one column left.
            Key = vk::Left;
        }
    } else if (Key == vk::Delete) {
        Key = vk::None;
        if (Shift == kCtrl || (SelLength() > 0 && IsInsertMode()))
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

    const GridView view{TopRow(), VisibleRowCount(), GridRows(), GridCols()};
    if (const auto move =
            NavigationMoveFor(Key, Shift, {CurrentCol(), CurrentRow()}, Geometry(), GetDataSize(), view)) {
        if (move->topRow)
            SetTopRow(*move->topRow);
        if (move->target)
            FocusCell(move->target->col, move->target->row, true);
        return true;
    }

    if (Key >= vk::Key0 && Key <= vk::Key0 + 9) {
        const auto digit = static_cast<std::uint8_t>(Key - vk::Key0);
        if (Shift == kCtrlShift) {
            SetMarker(digit, CurrentRow());
            return true;
        }
        if (Shift == kCtrl) {
            ClearSelection(true);
            const int row = GetMarker(digit);
            if (row < GridRows())
                FocusCell(GridGeometry::FirstHexColumn, row, true);
            else
                SetMarker(digit, -1); // its row went with the bytes it held
            return true;
        }
        return false;
    }

    if (Key == vk::Shift && Shift == ShiftState(ShiftFlag::Shift)) {
        if (!FSelecting)
            ClearSelection(true);
        FSelecting = true;
        return true;
    }
    return false;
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
    const int offset = CellToOffset(CurrentCol(), CurrentRow());
    if (offset >= GetDataSize() && !IsInsertMode())
        return;
    if (FInCharPane) {
        TypeCharacter(ch, offset);
        return;
    }
    if (const auto digit = HexDigitValue(ch))
        TypeHexDigit(*digit, offset);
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
    if (value < 32 && !m_composedChar)
        return;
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
