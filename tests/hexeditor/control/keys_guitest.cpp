/*
 * Drives a hex editor control with simulated keys and typed text, then checks the document bytes,
 * cursor cell, selection, markers and scroll position. A typical test loads bytes, puts the cursor
 * on a cell, sends keys and compares the result; table-driven tests do the same for a list of
 * cases. Counting loads give byte i the value i, so a wrong removal or a stray write shows up in
 * the data. The control starts in the overwrite state, and tests of the insert state must switch
 * to it first. Keys seen by OnKeyDown are collected, so tests can tell which presses the control
 * handled before that event.
 */
#include <numeric>

#include "hexeditor/document/char_translation.h"
#include "interaction_fixture.h"
#include "support/case_names.h"

namespace quorvane {
namespace {

using test::CellOf;
using test::Pane;
using ByteList = std::vector<std::uint8_t>;

class KeysTest : public test::InteractionFixture {
protected:
    void SetUp() override
    {
        InteractionFixture::SetUp();
        // Codes are appended and pile up over the whole test, so a test that checks them must
        // count the presses of its own preparation or clear the list first.
        editor.OnKeyDown = [this](QObject *, vk::Code &key, ShiftState) { keyDowns.push_back(key); };
    }
    // Allowing insert mode has to come with the Insert press: without it the press flips
    // InsertModeKey while IsInsertMode stays false. A failed ASSERT here ends this helper, not the
    // calling test.
    void EnterInsertState()
    {
        editor.SetAllowInsertMode(true);
        Key(Qt::Key_Insert);
        ASSERT_TRUE(editor.IsInsertMode());
    }
    void Put(GridCell cell) { editor.FocusCell(cell.col, cell.row, true); }
    // Alt held while the keypad's digits are typed, then released.
    void AltKeypad(const std::string &digits)
    {
        Press(Qt::Key_Alt, Qt::NoModifier);
        for (char d : digits) {
            const auto key = static_cast<Qt::Key>(Qt::Key_0 + (d - '0'));
            Press(key, Qt::AltModifier | Qt::KeypadModifier);
            Release(key, Qt::AltModifier | Qt::KeypadModifier);
        }
        Release(Qt::Key_Alt, Qt::AltModifier);
    }

    // The keys that reached the grid's own handling, which raises OnKeyDown.
    std::vector<vk::Code> keyDowns;
};

// --- the main window's configuration: overwrite only ---------------------------

TEST_F(KeysTest, InsertKeyFlipsTheStateAndDropsTheChangeMarks)
{
    LoadCounting(40);
    Put(CellOf(3, Pane::Hex));
    Type("ff");
    ASSERT_TRUE(editor.IsByteChanged(3));
    // Leaves just the Insert press below to be judged by the keyDowns check.
    keyDowns.clear();
    Key(Qt::Key_Insert);
    // The key's state flips although this test never allows insert mode, so the control goes on
    // overwriting.
    EXPECT_TRUE(editor.InsertModeKey());
    EXPECT_FALSE(editor.IsInsertMode());
    EXPECT_EQ(editor.Document().ModifiedBytesSize(), 0);
    EXPECT_FALSE(editor.IsByteChanged(3));
    EXPECT_EQ(editor.CaretStyle(), csFull);
    EXPECT_TRUE(keyDowns.empty());
    // Typing still overwrites.
    Put(CellOf(5, Pane::Hex));
    Type("ab");
    EXPECT_EQ(editor.GetDataSize(), 40);
    EXPECT_EQ(Bytes()[5], 0xAB);
    // A second press flips the state back.
    Key(Qt::Key_Insert);
    EXPECT_FALSE(editor.InsertModeKey());
}

TEST_F(KeysTest, BackspaceInTheOverwriteStateMovesOneColumnLeft)
{
    LoadCounting(40);
    const struct {
        GridCell from;
        GridCell to;
    } cases[] = {
        {CellOf(5, Pane::HexSecond), CellOf(5, Pane::Hex)},
        {CellOf(5, Pane::Hex), CellOf(4, Pane::HexSecond)},
        {CellOf(5, Pane::Char), CellOf(4, Pane::Char)},
        {CellOf(0, Pane::Hex), CellOf(0, Pane::Hex)},
        {CellOf(16, Pane::Char), CellOf(16, Pane::Char)}, // the separator is refused
    };
    // Backspace acts as a cursor move here and removes nothing. From the second digit of byte 5 it
    // goes to the first digit, from there to the second digit of byte 4; on byte 0 it stays.
    for (const auto &c : cases) {
        Put(c.from);
        Key(Qt::Key_Backspace);
        EXPECT_EQ(Cursor(), c.to);
    }
    EXPECT_EQ(editor.GetDataSize(), 40);
}

TEST_F(KeysTest, DeleteAloneOnlyDropsTheSelection)
{
    LoadCounting(40);
    editor.SetSelStart(3);
    editor.SetSelEnd(6);
    // Without Ctrl, Delete in the overwrite state leaves the bytes alone and just clears the
    // selection 3 to 6.
    Key(Qt::Key_Delete);
    EXPECT_EQ(editor.SelLength(), 0);
    EXPECT_EQ(editor.GetDataSize(), 40);
    EXPECT_FALSE(editor.Modified());
}

TEST_F(KeysTest, CtrlDeleteRemovesTheSelectionOrTheByteAtTheCursor)
{
    LoadCounting(40);
    // The ends are given in reverse on purpose. The selection still covers bytes 3 to 6, both
    // included, which is why four bytes are erased from the expected list.
    editor.SetSelStart(6);
    editor.SetSelEnd(3);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    ByteList expected(40);
    std::iota(expected.begin(), expected.end(), 0);
    expected.erase(expected.begin() + 3, expected.begin() + 7);
    EXPECT_EQ(Bytes(), expected);
    EXPECT_EQ(editor.GetCursorPos(), 3);
    EXPECT_EQ(editor.SelLength(), 0);
    // With the selection gone, this press takes the byte at the cursor. Offset 3 now holds the
    // value 7, as 3 to 6 were removed before.
    Key(Qt::Key_Delete, Qt::ControlModifier);
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(Bytes(), expected);
    EXPECT_TRUE(editor.Modified());
}

TEST_F(KeysTest, CtrlDeleteUnderNoSizeChangeRemovesNothing)
{
    LoadCounting(40);
    editor.SetNoSizeChange(true);
    Put(CellOf(2, Pane::Hex));
    // Overwriting is still allowed when the size is fixed: byte 2 goes from 0x02 to 0x12. Its
    // change mark must outlive the refused removal.
    Type("1");
    editor.SetSelStart(1);
    editor.SetSelEnd(5);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(editor.GetDataSize(), 40);
    EXPECT_TRUE(editor.IsByteChanged(2));
}

// --- typing ------------------------------------------------------------------------

TEST_F(KeysTest, EmptyDocumentTakesNoTypingInTheOverwriteState)
{
    Type("12ab");
    EXPECT_EQ(editor.GetDataSize(), 0);
    EXPECT_FALSE(editor.Modified());
}

TEST_F(KeysTest, EmptyDocumentInTheInsertStateTakesADigit)
{
    EnterInsertState();
    // With no byte to overwrite, the digit creates one as its high nibble, 0x70, and the cursor
    // waits on the low nibble.
    Type("7");
    EXPECT_EQ(Bytes(), ByteList{0x70});
    EXPECT_EQ(Cursor(), CellOf(0, Pane::HexSecond));
}

struct HexTypingCase {
    const char *name;
    std::uint8_t before;
    bool swapNibbles;
    Pane column;
    const char *typed;
    std::uint8_t after;
    GridCell cursor;
};

class HexTyping : public KeysTest, public ::testing::WithParamInterface<HexTypingCase> {};

TEST_P(HexTyping, OverwritesTheNibbleUnderTheCursor)
{
    const HexTypingCase &c = GetParam();
    // The neighbours 0x11 and 0x22 would reveal a digit written to the wrong byte.
    Load(std::string{char(0x11), char(c.before), char(0x22)});
    editor.SetSwapNibbles(c.swapNibbles);
    Put(CellOf(1, c.column));
    Type(c.typed);
    EXPECT_EQ(Bytes(), (ByteList{0x11, c.after, 0x22}));
    EXPECT_EQ(Cursor(), c.cursor);
    // Typing the digit that is already there moves the cursor but sets no change mark.
    EXPECT_EQ(editor.IsByteChanged(1), c.before != c.after);
}

// With swapped nibbles the first column edits the low half: 'a' over 0x3C gives 0x3A, and the
// cursor still moves from left to right. Test names use the index because the case names contain
// blanks and punctuation, which googletest does not accept.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexTyping,
    ::testing::Values(HexTypingCase{"high nibble", 0x3C, false, Pane::Hex, "a", 0xAC, CellOf(1, Pane::HexSecond)},
                      HexTypingCase{"low nibble", 0xAC, false, Pane::HexSecond, "5", 0xA5, CellOf(2, Pane::Hex)},
                      HexTypingCase{"both", 0x3C, false, Pane::Hex, "A5", 0xA5, CellOf(2, Pane::Hex)},
                      HexTypingCase{"swapped: first column is low", 0x3C, true, Pane::Hex, "a", 0x3A,
                                    CellOf(1, Pane::HexSecond)},
                      HexTypingCase{"swapped: second column is high", 0x3C, true, Pane::HexSecond, "a", 0xAC,
                                    CellOf(2, Pane::Hex)},
                      HexTypingCase{"not a digit", 0x3C, false, Pane::Hex, "g", 0x3C, CellOf(1, Pane::Hex)},
                      HexTypingCase{"a blank", 0x3C, false, Pane::Hex, " ", 0x3C, CellOf(1, Pane::Hex)},
                      HexTypingCase{"the same value", 0x3C, false, Pane::Hex, "3", 0x3C,
                                    CellOf(1, Pane::HexSecond)}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST_F(KeysTest, SameValueDoesNotReachTheGate)
{
    Load("\x3C");
    // Relies on the cursor starting on the first hex column after a load. There a 3 leaves 0x3C as
    // it is; on the second column it would give 0x33 and modify the document.
    Type("3");
    EXPECT_FALSE(editor.Modified());
}

TEST_F(KeysTest, LastByteSecondColumnKeepsTakingDigits)
{
    Load("\xFF");
    Put(CellOf(0, Pane::HexSecond));
    // The cursor has nowhere to go after the last digit, so the 2 replaces the 1: 0xFF, 0xF1,
    // 0xF2.
    Type("12");
    EXPECT_EQ(Bytes(), ByteList{0xF2});
    EXPECT_EQ(Cursor(), CellOf(0, Pane::HexSecond));
}

struct InsertTypingCase {
    const char *name;
    Pane column;
    const char *typed;
    ByteList after;
    GridCell cursor;
    int selected; // bytes selected afterwards
};

class InsertTyping : public KeysTest, public ::testing::WithParamInterface<InsertTypingCase> {};

TEST_P(InsertTyping, TypesPastTheEnd)
{
    const InsertTypingCase &c = GetParam();
    Load("\xFF");
    EnterInsertState();
    Put(CellOf(0, c.column));
    Type(c.typed);
    EXPECT_EQ(Bytes(), c.after);
    EXPECT_EQ(Cursor(), c.cursor);
    EXPECT_EQ(editor.SelLength(), c.selected);
    // Even a nibble overwritten in the insert state leaves no change mark.
    EXPECT_EQ(editor.Document().ModifiedBytesSize(), 0);
}

// In the first column a digit inserts a new byte: 1 gives 10 FF, 2 gives 12 FF, then 34 follows
// likewise. In the second column of the last byte, 1 gives F1 and appends a selected 00. The next
// digit replaces that selected byte instead of inserting before it, so 2 gives F1 20, 3 gives F1
// 23 00 and 4 gives F1 23 40. The third case stops right after such an append, hence its one
// selected byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertTyping,
    ::testing::Values(
        InsertTypingCase{"first column inserts before", Pane::Hex, "1234", ByteList{0x12, 0x34, 0xFF},
                         CellOf(2, Pane::Hex), 0},
        InsertTypingCase{"second column appends", Pane::HexSecond, "1234", ByteList{0xF1, 0x23, 0x40},
                         CellOf(2, Pane::HexSecond), 0},
        InsertTypingCase{"the appended zero fills and appends again", Pane::HexSecond, "112", ByteList{0xF1, 0x12, 0x00},
                         CellOf(2, Pane::Hex), 1}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST_F(KeysTest, InsertStateCharacterGoesBeforeTheCursorByte)
{
    Load("ab");
    EnterInsertState();
    Put(CellOf(1, Pane::Char));
    // Each character pushes 'b' one place on and the cursor moves with it, so X and Y end up in
    // typing order.
    Type("XY");
    EXPECT_EQ(Bytes(), (ByteList{'a', 'X', 'Y', 'b'}));
    EXPECT_EQ(Cursor(), CellOf(3, Pane::Char));
    // The cursor cannot pass the last byte: characters never append.
    Type("Z");
    EXPECT_EQ(Bytes(), (ByteList{'a', 'X', 'Y', 'Z', 'b'}));
    EXPECT_EQ(Cursor(), CellOf(4, Pane::Char));
}

TEST_F(KeysTest, CharacterPaneOverwritesAndStaysOnTheLastByte)
{
    Load("xyz");
    Put(CellOf(2, Pane::Char));
    // No byte follows, so the cursor stays on the one just written.
    Type("A");
    EXPECT_EQ(Bytes(), (ByteList{'x', 'y', 'A'}));
    EXPECT_EQ(Cursor(), CellOf(2, Pane::Char));
    EXPECT_TRUE(editor.IsByteChanged(2));
}

TEST_F(KeysTest, CharacterPaneTranslatesAndDropsWhatItCannotStore)
{
    Load("xyz");
    editor.SetTranslation(ttEBCDIC);
    Put(CellOf(0, Pane::Char));
    // 'A' is stored as its EBCDIC code 0xC1. '[' is dropped and does not advance the cursor, which
    // ends on byte 1.
    Type("A[");
    EXPECT_EQ(Bytes(), (ByteList{0xC1, 'y', 'z'}));
    EXPECT_EQ(Cursor(), CellOf(1, Pane::Char));
    // Changing the translation does not convert stored bytes. Return and Escape are tried under
    // ANSI as well, where they must not be typed as control characters.
    editor.SetTranslation(ttAnsi);
    Key(Qt::Key_Return);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Bytes(), (ByteList{0xC1, 'y', 'z'}));
}

TEST_F(KeysTest, AltKeypadCodesAreStoredThroughTheOemPage)
{
    Load("abcd");
    Put(CellOf(0, Pane::Char));
    AltKeypad("130"); // e acute in code page 437
    AltKeypad("20");  // a control code of the OEM page is stored too
    AltKeypad("0233"); // e acute in the ANSI page, stored as its OEM code
    // 130 is 0x82 and 20 is 0x14. Codes below 32 are accepted from the keypad although Return and
    // Escape are not stored as characters.
    EXPECT_EQ(Bytes(), (ByteList{0x82, 0x14, AnsiCharToOem(0xE9), 'd'}));
    EXPECT_EQ(Cursor(), CellOf(3, Pane::Char));
}


TEST_F(KeysTest, ShiftArrowsStillSelectInTheInsertState)
{
    LoadCounting(40);
    EnterInsertState();
    Put(CellOf(4, Pane::Char));
    Press(Qt::Key_Shift, Qt::NoModifier);
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Right, Qt::ShiftModifier);
    Release(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(editor.SelLength(), 3);
    // In the insert state the byte the cursor lands on is not part of the selection: moving from 4
    // to 7 selects 4 to 6. In the overwrite state one step from 4 selects both 4 and 5.
    EXPECT_EQ(editor.Selection(), (SelectionFields{4, 4, 6}));
}

// --- selecting with Shift ------------------------------------------------------------

TEST_F(KeysTest, ShiftThenCtrlEndSelectsToTheLastByte)
{
    LoadCounting(40);
    Put(CellOf(4, Pane::Hex));
    Key(Qt::Key_Right); // a plain arrow: selecting state off
    // Shift must go down before Ctrl, for that press turns selecting on with byte 4 as its start.
    // The plain Right above stays on byte 4, moving to its second digit.
    Press(Qt::Key_Shift, Qt::NoModifier);
    Press(Qt::Key_Control, Qt::ShiftModifier);
    Press(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(editor.SelStart(), 4);
    EXPECT_EQ(editor.SelEnd(), 39);
    EXPECT_EQ(editor.GetCursorPos(), 39);
}

TEST_F(KeysTest, CtrlThenShiftEndMovesWithoutSelecting)
{
    LoadCounting(40);
    Put(CellOf(4, Pane::Hex));
    Key(Qt::Key_Right);
    Press(Qt::Key_Control, Qt::NoModifier);
    // The End press is the same as in the test before; just the order of the modifiers differs.
    // Shift pressed while Ctrl is held does not start selecting, so the modifiers carried by End
    // do not decide it.
    Press(Qt::Key_Shift, Qt::ControlModifier);
    Press(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(editor.SelLength(), 0);
    EXPECT_EQ(editor.GetCursorPos(), 39);
}

TEST_F(KeysTest, SelectingStaysOnAfterShiftIsReleased)
{
    LoadCounting(40);
    Put(CellOf(4, Pane::Char));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(editor.Selecting());
    EXPECT_EQ(editor.SelLength(), 2);
    // Shift is up now; a move without it drops the selection.
    Key(Qt::Key_Right);
    EXPECT_EQ(editor.SelLength(), 0);
    EXPECT_FALSE(editor.Selecting());
}

// --- keys at the edges ----------------------------------------------------------------

TEST_F(KeysTest, KeysAtTheEdgesStayAndRaiseNoOnKeyDown)
{
    LoadCounting(40);
    const struct {
        GridCell at;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } cases[] = {
        {CellOf(3, Pane::Hex), Qt::Key_Up, Qt::NoModifier},
        {CellOf(35, Pane::Hex), Qt::Key_Down, Qt::NoModifier},
        {CellOf(39, Pane::HexSecond), Qt::Key_Right, Qt::NoModifier},
        {CellOf(0, Pane::Hex), Qt::Key_Left, Qt::NoModifier},
    };
    // With 16 bytes to a row, byte 3 is in the first row and byte 35 in the last of three, so Up
    // and Down have no row to go to. Byte 39 is the last one.
    for (const auto &c : cases) {
        Put(c.at);
        Key(c.key, c.mods);
        EXPECT_EQ(Cursor(), c.at);
    }
    EXPECT_TRUE(keyDowns.empty());
    // The Ctrl key itself and Ctrl+Left go to the grid and raise it.
    Key(Qt::Key_Left, Qt::ControlModifier);
    // Key sends the modifier's own press before the key, which is why Control comes first.
    EXPECT_EQ(keyDowns, (std::vector<vk::Code>{vk::Control, vk::Left}));
}

TEST_F(KeysTest, CtrlTOnAnEmptyDocumentStays)
{
    Key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(Cursor(), (GridCell{2, 0}));
    // Ctrl reaches the event but T does not: the control handles Ctrl+T itself even when there is
    // no byte to switch panes on.
    EXPECT_EQ(keyDowns, std::vector<vk::Code>{vk::Control});
}

TEST_F(KeysTest, TabAndCtrlTSwitchPanesOnTheSameByte)
{
    LoadCounting(40);
    Put(CellOf(21, Pane::HexSecond));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cursor(), CellOf(21, Pane::Char));
    // Going back lands on the first digit; the second-digit column the cursor started from is not
    // remembered.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Cursor(), CellOf(21, Pane::Hex));
    Key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(Cursor(), CellOf(21, Pane::Char));
    EXPECT_EQ(Bytes()[21], 21); // Ctrl+T typed nothing
}

TEST_F(KeysTest, PageKeysMoveByTheVisibleRows)
{
    LoadCounting(16 * 200);
    const int page = editor.VisibleRowCount();
    Put(CellOf(16 * 3, Pane::Char));
    Key(Qt::Key_PageDown);
    // A page is one row less than the visible count, so one row stays in view. With 10 visible
    // rows the cursor goes from row 3 to row 12 and the top row from 0 to 9.
    EXPECT_EQ(editor.CurrentRow(), 3 + page - 1);
    EXPECT_EQ(editor.TopRow(), page - 1);
    // With Ctrl the page keys go to the last or first visible row.
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(editor.CurrentRow(), editor.TopRow() + page - 1);
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(editor.CurrentRow(), editor.TopRow());
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Cursor(), CellOf(16 * 200 - 1, Pane::Char));
    Key(Qt::Key_Home);
    EXPECT_EQ(Cursor(), CellOf(16 * 199, Pane::Char));
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Cursor(), CellOf(0, Pane::Char));
    EXPECT_EQ(editor.TopRow(), 0);
}

TEST_F(KeysTest, CtrlUpAndDownScrollTheViewOnly)
{
    LoadCounting(16 * 200);
    Put(CellOf(16 * 2, Pane::Hex));
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    // Two steps are as far as this can go with the cursor's row 2 still in view, now as the top
    // row.
    EXPECT_EQ(editor.TopRow(), 2);
    EXPECT_EQ(Cursor(), CellOf(16 * 2, Pane::Hex));
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(editor.TopRow(), 1);
}

// --- markers --------------------------------------------------------------------------

TEST_F(KeysTest, MarkerKeys)
{
    LoadCounting(16 * 30);
    Put(CellOf(16 * 7 + 3, Pane::Char));
    editor.SetSelStart(16 * 7 + 3);
    editor.SetSelEnd(16 * 7 + 9);
    Key(Qt::Key_5, Qt::ControlModifier); // unset: the first hex cell of its own row
    EXPECT_EQ(Cursor(), (GridCell{2, 7}));
    EXPECT_EQ(editor.SelLength(), 0);

    Put(CellOf(16 * 12 + 4, Pane::Hex));
    // The marker keeps the row and not the column: set on byte 4 of row 12, it later leads to that
    // row's first hex cell, even from the character pane.
    Key(Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor.MarkerOfLine(12), 5);
    Put(CellOf(16 * 25, Pane::Char));
    Key(Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(Cursor(), (GridCell{2, 12}));
    EXPECT_EQ(Bytes().size(), 16U * 30); // no key typed anything
}

TEST_F(KeysTest, MarkerOnARowThatIsGoneIsUnset)
{
    LoadCounting(16 * 30);
    Put(CellOf(16 * 25, Pane::Hex));
    Key(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    // Removes bytes 32 to 479, leaving two rows, so the marked row 25 no longer exists.
    editor.SetSelStart(16 * 2);
    editor.SetSelEnd(16 * 30 - 1);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(editor.GridRows(), 2);
    Put(CellOf(5, Pane::Char));
    // The jump must leave the cursor in place, pane included, rather than go to a row past the
    // end.
    Key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(Cursor(), CellOf(5, Pane::Char));
    EXPECT_EQ(editor.MarkerOfLine(25), -1);
    EXPECT_EQ(editor.GetMarker(3), 0);
}

// --- the insert state's Backspace and Delete -------------------------------------------

struct RemovalCase {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int selFrom; // -1: no selection
    int selTo;
    // Used for cases without a selection; otherwise setting the selection places the cursor.
    int cursor;
    ByteList after;
    int cursorAfter;
};

class InsertStateRemoval : public KeysTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(InsertStateRemoval, RemovesAsTheStateSays)
{
    const RemovalCase &c = GetParam();
    LoadCounting(8);
    // Must come before the selection is set, because the state decides whether the end byte
    // belongs to it.
    EnterInsertState();
    if (c.selFrom >= 0) {
        editor.SetSelStart(c.selFrom);
        editor.SetSelEnd(c.selTo);
    } else {
        Put(CellOf(c.cursor, Pane::Hex));
    }
    Key(c.key, c.mods);
    EXPECT_EQ(Bytes(), c.after) << c.name;
    EXPECT_EQ(editor.GetCursorPos(), c.cursorAfter) << c.name;
}

// Backspace with a selection removes more than the selection: bytes 2 and 3 go first, then byte 1
// before the cursor, leaving 0 4 5 6 7 with the cursor on 1. Delete stops after the selection.
// Deleting the last byte moves the cursor back from 7 to 6, the new last byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertStateRemoval,
    ::testing::Values(
        RemovalCase{"Backspace", Qt::Key_Backspace, {}, -1, -1, 3, ByteList{0, 1, 3, 4, 5, 6, 7}, 2},
        RemovalCase{"Backspace at 0", Qt::Key_Backspace, {}, -1, -1, 0, ByteList{0, 1, 2, 3, 4, 5, 6, 7}, 0},
        // Selecting 2..4 in the insert state takes bytes 2 and 3.
        RemovalCase{"Backspace with a selection", Qt::Key_Backspace, {}, 2, 4, 0, ByteList{0, 4, 5, 6, 7}, 1},
        RemovalCase{"Delete", Qt::Key_Delete, {}, -1, -1, 3, ByteList{0, 1, 2, 4, 5, 6, 7}, 3},
        RemovalCase{"Delete on the last byte", Qt::Key_Delete, {}, -1, -1, 7, ByteList{0, 1, 2, 3, 4, 5, 6}, 6},
        RemovalCase{"Delete with a selection", Qt::Key_Delete, {}, 2, 4, 0, ByteList{0, 1, 4, 5, 6, 7}, 2},
        RemovalCase{"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, -1, -1, 3, ByteList{0, 1, 2, 4, 5, 6, 7}, 3}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

} // namespace
} // namespace quorvane
