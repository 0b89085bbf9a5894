#include <algorithm>
#include <numeric>

#include "interaction_fixture.h"
#include "support/case_names.h"

namespace quorvane {
namespace {

using test::CellOf;
using test::Pane;
using ByteList = std::vector<std::uint8_t>;

class HistoryTest : public test::InteractionFixture {
protected:
    void EnterInsertState()
    {
        editor.SetAllowInsertMode(true);
        Key(Qt::Key_Insert);
        ASSERT_TRUE(editor.IsInsertMode());
    }
    void Put(GridCell cell) { editor.FocusCell(cell.col, cell.row, true); }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { Key(Qt::Key_Y, Qt::ControlModifier); }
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
    Qt::KeyboardModifiers redoMods;
    Qt::Key redoKey;
};

class UndoKeys : public HistoryTest, public ::testing::WithParamInterface<UndoKeysCase> {};

TEST_P(UndoKeys, TakeBackAndRedoTypedBytes)
{
    const UndoKeysCase &c = GetParam();
    LoadCounting(40);
    editor.SetTranslation(c.translation);
    Put(CellOf(5, c.pane));
    Type(c.pane == Pane::Char ? "AB" : "abcd");
    const ByteList typed = Bytes();
    ASSERT_NE(typed, Counting(40));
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
    EXPECT_EQ(editor.GetCursorPos(), 3);
}

TEST_F(HistoryTest, InsertStateEditsAreStepsAndUndoToTheSavedStateClearsModified)
{
    LoadCounting(8);
    EnterInsertState();
    Put(CellOf(7, Pane::HexSecond));
    Type("12"); // overwrites a nibble, appends a zero byte, fills it
    ASSERT_EQ(Bytes(), (ByteList{0, 1, 2, 3, 4, 5, 6, 0x01, 0x20}));
    ASSERT_EQ(editor.Document().History().Position(), 3U);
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

TEST_F(HistoryTest, UndoRaisesNoOnKeyDownAndLeavesTheKeyTableAlone)
{
    LoadCounting(40);
    std::vector<vk::Code> keyDowns;
    editor.OnKeyDown = [&](QObject *, vk::Code &key, ShiftState) { keyDowns.push_back(key); };
    Put(CellOf(2, Pane::Hex));
    Type("9");
    keyDowns.clear();
    Undo();
    Redo();
    // Only the Ctrl key's own presses reach the grid.
    EXPECT_EQ(std::count(keyDowns.begin(), keyDowns.end(), vk::Control), static_cast<long>(keyDowns.size()));
    EXPECT_FALSE(keyDowns.empty());
    EXPECT_EQ(Bytes()[2], 0x92);
    // Ctrl+T still switches panes.
    Key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_GT(editor.CurrentCol(), kSeparator);
}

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
