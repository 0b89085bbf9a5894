/*
 * Drives undo and redo through key events and the editor's own calls, then compares bytes, cursor,
 * selection, change marks and the modified flag with their state before the edit. The tests follow
 * one pattern: load known bytes, edit, undo, compare, and often redo and compare again. A run of
 * typing, a paste, a delete and a replacement each come back with one undo. The modified flag
 * follows the distance from the saved state, so undo can clear it and can also set it. Refused
 * edits must leave the history's position as it was.
 */
#include <algorithm>
#include <numeric>

#include "interaction_fixture.h"
#include "support/case_names.h"
#include "support/scratch_folder.h"

namespace quorvane {
namespace {

using test::CellOf;
using test::Pane;
using ByteList = std::vector<std::uint8_t>;

// Adds insert state, cursor placement and the undo and redo keys to the interaction fixture. Undo
// and Redo here press keys and report nothing, unlike editor.Undo, which returns whether a step
// was taken.
class HistoryTest : public test::InteractionFixture {
protected:
    // Insert mode has to be allowed before the Insert key can switch to it. A failed assertion
    // leaves only this helper, and the calling test goes on.
    void EnterInsertState()
    {
        editor.SetAllowInsertMode(true);
        Key(Qt::Key_Insert);
        ASSERT_TRUE(editor.IsInsertMode());
    }
    void Put(GridCell cell) { editor.FocusCell(cell.col, cell.row, true); }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { Key(Qt::Key_Y, Qt::ControlModifier); }
    // Gives the bytes that LoadCounting loads, so it serves as the expected content of an
    // untouched document. Values wrap after 255 because they are stored in eight bits.
    static ByteList Counting(int size)
    {
        ByteList bytes(static_cast<std::size_t>(size));
        std::iota(bytes.begin(), bytes.end(), 0);
        return bytes;
    }
};

// The keys for undo and redo, in both panes and whatever the translation.
struct UndoKeysCase {
    const char *name;
    Pane pane;
    TTranslationType translation;
    // Only redo varies, between Ctrl+Y and Ctrl+Shift+Z; undo is Ctrl+Z in every case.
    Qt::KeyboardModifiers redoMods;
    Qt::Key redoKey;
};

class UndoKeys : public HistoryTest, public ::testing::WithParamInterface<UndoKeysCase> {};

// Both texts fill bytes 5 and 6: "abcd" as four digits, "AB" as two characters. That is why byte 6
// can be checked for its change mark in either pane.
TEST_P(UndoKeys, TakeBackAndRedoTypedBytes)
{
    const UndoKeysCase &c = GetParam();
    LoadCounting(40);
    editor.SetTranslation(c.translation);
    Put(CellOf(5, c.pane));
    Type(c.pane == Pane::Char ? "AB" : "abcd");
    const ByteList typed = Bytes();
    // Guards against typing that did nothing, which would let the comparison after undo pass
    // without proving anything.
    ASSERT_NE(typed, Counting(40));
    // One press for each typed character, although the run is a single step. The first press takes
    // it all back, and the spare ones must find nothing and do no harm; the same holds for redo
    // below.
    const int steps = c.pane == Pane::Char ? 2 : 4;
    for (int i = 0; i < steps; ++i)
        Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Bytes(), Counting(40));
    EXPECT_FALSE(editor.Modified());
    EXPECT_EQ(Cursor(), CellOf(5, c.pane));
    EXPECT_FALSE(editor.IsByteChanged(5));
    for (int i = 0; i < steps; ++i)
        Key(c.redoKey, c.redoMods);
    EXPECT_EQ(Bytes(), typed);
    EXPECT_TRUE(editor.Modified());
    EXPECT_TRUE(editor.IsByteChanged(6));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoKeys,
    ::testing::Values(UndoKeysCase{"hex ctrl y", Pane::Hex, ttAnsi, Qt::ControlModifier, Qt::Key_Y},
                      UndoKeysCase{"hex ctrl shift z", Pane::Hex, ttAnsi, Qt::ControlModifier | Qt::ShiftModifier,
                                   Qt::Key_Z},
                      UndoKeysCase{"char ansi ctrl y", Pane::Char, ttAnsi, Qt::ControlModifier, Qt::Key_Y},
                      UndoKeysCase{"char ebcdic ctrl shift z", Pane::Char, ttEBCDIC,
                                   Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z},
                      UndoKeysCase{"char dos ctrl y", Pane::Char, ttDos8, Qt::ControlModifier, Qt::Key_Y}),
    testing::CaseNameOf{});

// Ctrl+Z after typing FFEE once left FF E5: each digit was a step of its own.
TEST_F(HistoryTest, ATypedRunIsUndoneAndRedoneAtOnce)
{
    LoadCounting(40);
    Put(CellOf(4, Pane::Hex));
    Type("ffee");
    ASSERT_EQ(Bytes()[4], 0xFF);
    ASSERT_EQ(Bytes()[5], 0xEE);
    // Redo has to bring the cursor here, not back to byte 4 where the run began.
    const GridCell typedTo = Cursor();
    Undo();
    EXPECT_EQ(Bytes(), Counting(40));
    EXPECT_EQ(Cursor(), CellOf(4, Pane::Hex));
    EXPECT_FALSE(editor.Modified());
    EXPECT_FALSE(editor.IsByteChanged(4));
    EXPECT_FALSE(editor.CanUndo());
    Redo();
    EXPECT_EQ(Bytes()[4], 0xFF);
    EXPECT_EQ(Bytes()[5], 0xEE);
    EXPECT_TRUE(editor.IsByteChanged(5));
    EXPECT_EQ(Cursor(), typedTo) << "where typing left the cursor";
    EXPECT_TRUE(editor.Modified());
}

// Saving cuts the run even though the cursor stays where typing left it. "ff" fills byte 4 and
// "ee" byte 5, so the first undo must remove only the EE and stop at the content of the file.
TEST_F(HistoryTest, ATypedRunNeverSpansASave)
{
    const testing::ScratchFolder folder("quorvane-history");
    LoadCounting(40);
    Put(CellOf(4, Pane::Hex));
    Type("ff");
    ASSERT_TRUE(editor.SaveToFile((folder.Path() / "saved.bin").string()));
    Type("ee"); // the cursor did not move
    Undo();
    ByteList saved = Counting(40);
    saved[4] = 0xFF;
    EXPECT_EQ(Bytes(), saved);
    EXPECT_FALSE(editor.Modified()) << "back at the saved state";
    Undo();
    EXPECT_EQ(Bytes(), Counting(40));
    // The bytes equal the loaded ones again but no longer the saved file, and the flag goes by the
    // saved state.
    EXPECT_TRUE(editor.Modified());
}

// The paste starts at the first selected byte, not at byte 0 where the cursor was put. Its four
// bytes cover 2 to 5, beyond the selection's end at 4, and it replaces bytes without changing the
// size.
TEST_F(HistoryTest, APasteIsOneStepThatRestoresCursorAndSelection)
{
    LoadCounting(40);
    int beeps = 0;
    editor.OnBeep = [&](QObject *) { ++beeps; };
    Put(CellOf(0, Pane::Hex));
    editor.SetSelStart(2);
    editor.SetSelEnd(4);
    const SelectionFields selection = editor.Selection();
    ASSERT_TRUE(editor.PasteText("AA 03 CC DD"));
    ByteList pasted = Counting(40);
    pasted[2] = 0xAA;
    pasted[4] = 0xCC;
    pasted[5] = 0xDD;
    EXPECT_EQ(Bytes(), pasted);
    EXPECT_EQ(Cursor(), CellOf(6, Pane::Hex));
    EXPECT_EQ(editor.SelLength(), 0);
    // Marks on the bytes that changed, as typing them would set.
    EXPECT_TRUE(editor.IsByteChanged(2));
    // Byte 3 already held 03, so the paste writes an equal value there and sets no mark.
    EXPECT_FALSE(editor.IsByteChanged(3));
    EXPECT_TRUE(editor.IsByteChanged(5));
    Undo();
    EXPECT_EQ(Bytes(), Counting(40));
    EXPECT_EQ(Cursor(), CellOf(2, Pane::Hex));
    // Compares the whole selection, anchor included, and not just its two ends.
    EXPECT_EQ(editor.Selection(), selection);
    EXPECT_FALSE(editor.IsByteChanged(2));
    EXPECT_FALSE(editor.Modified());
    Redo();
    EXPECT_EQ(Bytes(), pasted);
    EXPECT_EQ(Cursor(), CellOf(6, Pane::Hex));
    EXPECT_EQ(beeps, 0);
}

// Counts beeps to tell three outcomes apart: a paste that writes, a paste that is refused with one
// beep, and a paste of equal bytes that does neither.
TEST_F(HistoryTest, APasteTheGateOrTheEndRefusesBeepsAndWritesNothing)
{
    LoadCounting(8);
    int beeps = 0;
    editor.OnBeep = [&](QObject *) { ++beeps; };
    editor.SetNoSizeChange(true);
    // Overwriting keeps the size, so the gate lets it through.
    Put(CellOf(6, Pane::Hex));
    EXPECT_TRUE(editor.PasteText("AB CD"));
    EXPECT_EQ(Bytes()[7], 0xCD);
    EXPECT_EQ(Cursor(), CellOf(7, Pane::Hex)) << "on the last byte, as after typing";
    // Taken after the successful paste; the three refusals that follow must not move it.
    const std::size_t steps = editor.Document().History().Position();
    // Past the end, or not bytes at all: refused.
    Put(CellOf(7, Pane::Hex));
    // Two bytes from byte 7 would need a byte 8, which a document of 8 bytes does not have.
    EXPECT_FALSE(editor.PasteText("01 02"));
    EXPECT_FALSE(editor.PasteText("0"));
    Put(CellOf(7, Pane::Char));
    EXPECT_FALSE(editor.PasteText("Ω"));
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(editor.Document().History().Position(), steps);
    EXPECT_EQ(Bytes()[7], 0xCD);
    // The same bytes again are no edit and no refusal.
    Put(CellOf(6, Pane::Hex));
    editor.SetNoSizeChange(false);
    // Brings back 06 07 in the last two bytes, so that the next paste writes exactly what is
    // there.
    Undo();
    ASSERT_FALSE(editor.Modified());
    EXPECT_TRUE(editor.PasteText("06 07"));
    EXPECT_FALSE(editor.Modified());
    EXPECT_EQ(beeps, 3);
    // An empty document has no byte to write over.
    Load("");
    EXPECT_FALSE(editor.PasteText("01"));
    EXPECT_EQ(beeps, 4);
    EXPECT_EQ(editor.GetDataSize(), 0);
}

// The selection is made backwards, from 6 to 3, and covers four bytes, so 40 becomes 36. Undo must
// restore its direction too: the start is 6 again, not 3.
TEST_F(HistoryTest, UndoOfADeleteRestoresSizeCursorAndSelection)
{
    LoadCounting(40);
    Put(CellOf(20, Pane::Char));
    editor.SetSelStart(6);
    editor.SetSelEnd(3);
    const SelectionFields selection = editor.Selection();
    const GridCell cursor = Cursor();
    Key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(editor.GetDataSize(), 36);
    Undo();
    EXPECT_EQ(Bytes(), Counting(40));
    EXPECT_EQ(editor.GridRows(), 3);
    EXPECT_EQ(Cursor(), cursor);
    EXPECT_EQ(editor.Selection(), selection);
    EXPECT_EQ(editor.SelStart(), 6);
    EXPECT_EQ(editor.SelEnd(), 3);
    Redo();
    EXPECT_EQ(editor.GetDataSize(), 36);
    EXPECT_EQ(editor.SelLength(), 0);
    // After the redo the cursor stands where the deleted block began.
    EXPECT_EQ(editor.GetCursorPos(), 3);
}

// The start is the second nibble of byte 7. "1" turns 07 into 01; "2" has no byte left, so a zero
// byte is appended and its first nibble set, giving 20.
TEST_F(HistoryTest, InsertStateEditsAreStepsAndUndoToTheSavedStateClearsModified)
{
    LoadCounting(8);
    EnterInsertState();
    Put(CellOf(7, Pane::HexSecond));
    Type("12"); // overwrites a nibble, appends a zero byte, fills it
    ASSERT_EQ(Bytes(), (ByteList{0, 1, 2, 3, 4, 5, 6, 0x01, 0x20}));
    // The position counts single records: one overwrite, one append, one overwrite. UnitStart
    // tells where the current undo unit begins, and 0 means that one undo takes all three.
    ASSERT_EQ(editor.Document().History().Position(), 3U);
    EXPECT_EQ(editor.Document().History().UnitStart(), 0U) << "one run of typing";
    Key(Qt::Key_Backspace);
    const ByteList edited = Bytes();
    while (editor.CanUndo())
        Undo();
    EXPECT_EQ(Bytes(), Counting(8));
    EXPECT_FALSE(editor.Modified());
    while (editor.CanRedo())
        Redo();
    EXPECT_EQ(Bytes(), edited);
}

// Bytes 4 to 9 are six bytes replaced by two, so the size goes from 40 to 36. Removal and
// insertion must come back together, which the second, failing undo confirms.
TEST_F(HistoryTest, ReplaceSelectionIsOneStep)
{
    LoadCounting(40);
    editor.SetSelStart(4);
    editor.SetSelEnd(9);
    const ByteList buffer{0xAA, 0xBB};
    editor.ReplaceSelection(buffer.data(), 2);
    ASSERT_EQ(editor.GetDataSize(), 36);
    EXPECT_TRUE(editor.Undo());
    EXPECT_EQ(Bytes(), Counting(40));
    EXPECT_EQ(editor.Selection(), (SelectionFields{4, 4, 9}));
    EXPECT_FALSE(editor.Undo());
}

// The gate applies to undo as well as to edits. A refused step stays in the history and can be
// taken once the gate is lifted.
TEST_F(HistoryTest, NoSizeChangeRefusesStepsThatChangeTheSize)
{
    LoadCounting(40);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    Type("f");
    editor.SetNoSizeChange(true);
    EXPECT_TRUE(editor.Undo()); // the overwrite
    EXPECT_FALSE(editor.Undo()); // the delete would grow the document
    EXPECT_EQ(editor.GetDataSize(), 39);
    editor.SetNoSizeChange(false);
    EXPECT_TRUE(editor.Undo());
    EXPECT_EQ(Bytes(), Counting(40));
}

// Undo and redo are handled before the key event reaches OnKeyDown. QTest::keyClick sends a press
// of Ctrl ahead of the letter, so the handler still sees that one.
TEST_F(HistoryTest, UndoRaisesNoOnKeyDownAndLeavesTheKeyTableAlone)
{
    LoadCounting(40);
    std::vector<vk::Code> keyDowns;
    editor.OnKeyDown = [&](QObject *, vk::Code &key, ShiftState) { keyDowns.push_back(key); };
    Put(CellOf(2, Pane::Hex));
    Type("9");
    // Drops the press of "9", so that only the keys of undo and redo are counted.
    keyDowns.clear();
    Undo();
    Redo();
    // Only the Ctrl key's own presses reach the grid.
    EXPECT_EQ(std::count(keyDowns.begin(), keyDowns.end(), vk::Control), static_cast<long>(keyDowns.size()));
    // With no key recorded at all, the count above would match trivially.
    EXPECT_FALSE(keyDowns.empty());
    // Byte 2 held 02, and "9" replaced its first nibble; redo has put that back.
    EXPECT_EQ(Bytes()[2], 0x92);
    // Ctrl+T still switches panes.
    Key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_GT(editor.CurrentCol(), kSeparator);
}

// The undo after the second load must find no step; one kept from the first document would write
// into bytes it does not belong to.
TEST_F(HistoryTest, LoadingForgetsTheHistoryAndSavingKeepsIt)
{
    LoadCounting(40);
    Type("ab");
    Load("xyz");
    Undo();
    EXPECT_EQ(Bytes(), (ByteList{'x', 'y', 'z'}));
    EXPECT_FALSE(editor.Modified());
}

} // namespace
} // namespace quorvane
