/*
 * Checks the rules for the hex editor's cursor and selection when they are driven by keys and by
 * direct calls, along with row markers, the insert state and change events. Most checks compare
 * grid cells or the raw SelectionFields, which show more than the SelStart and SelEnd getters do.
 * Outside the insert state a selection counts both end bytes; inside it the cursor stands between
 * bytes, so a selection covers the bytes passed over. Setters refuse offsets without a byte by
 * throwing, and ErrorOf turns that into text to compare.
 */
#include <stdexcept>

#include "interaction_fixture.h"
#include "support/paint_counter.h"

namespace quorvane {
namespace {

using test::CellOf;
using test::Pane;

class SelectionTest : public test::InteractionFixture {
protected:
    // Allowing the mode comes first, then the key switches it on. The helper returns void because
    // ASSERT_TRUE leaves the function with a plain return.
    void EnterInsertState()
    {
        editor.SetAllowInsertMode(true);
        Key(Qt::Key_Insert);
        ASSERT_TRUE(editor.IsInsertMode());
    }
};

// Catches only std::invalid_argument, so another kind of exception still fails the test. The "no
// error" text makes a call that did not throw differ from the expected messages.
template <typename Call>
std::string ErrorOf(Call call)
{
    try {
        call();
    } catch (const std::invalid_argument &e) {
        return e.what();
    }
    return "no error";
}

TEST_F(SelectionTest, LoadingAnEmptyDocumentDropsTheSelection)
{
    LoadCounting(40);
    editor.SetSelStart(5);
    editor.SetSelEnd(9);
    Load("");
    // The raw fields hold -1 when nothing is selected, but the getters below answer 0, so callers
    // do not see the -1.
    EXPECT_EQ(editor.Selection(), (SelectionFields{-1, -1, -1}));
    EXPECT_EQ(editor.SelLength(), 0);
    EXPECT_EQ(editor.SelStart(), 0);
    EXPECT_EQ(editor.SelEnd(), 0);
}

// With no bytes, neither keys nor clicks in either pane may leave cell (2, 0). Offset 0 does not
// exist yet either, so even SetSelStart(0) throws.
TEST_F(SelectionTest, EmptyDocumentKeepsTheCursorOnTheFirstHexCell)
{
    EXPECT_EQ(Cursor(), (GridCell{2, 0}));
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_End, Qt::Key_Tab, Qt::Key_PageDown})
        Key(key);
    Click({3, 0});
    Click({36, 0});
    EXPECT_EQ(Cursor(), (GridCell{2, 0}));
    EXPECT_EQ(editor.GetCursorPos(), 0);
    EXPECT_EQ(editor.SelStart(), 0);
    EXPECT_EQ(editor.SelEnd(), 0);
    EXPECT_EQ(ErrorOf([&] { editor.SetSelStart(0); }), "Invalid SelStart");
    EXPECT_EQ(ErrorOf([&] { editor.SetSelEnd(0); }), "Invalid SelEnd");
}

// Row 1 holds bytes 16 to 19. Down from byte 9 would reach 25, so the cursor goes to 19 and keeps
// its pane; coming from a second nibble it lands on the first one.
TEST_F(SelectionTest, CellsAfterTheEndSendTheCursorToTheLastByteInItsPane)
{
    LoadCounting(20);
    const struct {
        GridCell from;
        Qt::Key key;
        GridCell expected;
    } cases[] = {
        {CellOf(9, Pane::Hex), Qt::Key_Down, CellOf(19, Pane::Hex)},
        {CellOf(9, Pane::Char), Qt::Key_Down, CellOf(19, Pane::Char)},
        {CellOf(9, Pane::HexSecond), Qt::Key_PageDown, CellOf(19, Pane::Hex)},
        {CellOf(17, Pane::Hex), Qt::Key_Right, CellOf(19, Pane::Hex)}, // with Ctrl, below
    };
    for (const auto &c : cases) {
        editor.FocusCell(c.from.col, c.from.row, true);
        // Only the Right case is sent with Ctrl, which jumps from byte 17 to the last byte of the
        // row instead of one cell on.
        Key(c.key, c.key == Qt::Key_Right ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(Cursor(), c.expected) << "from (" << c.from.col << ", " << c.from.row << ")";
    }
}

TEST_F(SelectionTest, KeysNeverMakeTheSeparatorCurrent)
{
    LoadCounting(40);
    // The cell to the left of the first character column is the separator. Backspace therefore
    // stays put, while Left skips to the last byte of the row above, byte 15.
    editor.FocusCell(kFirstChar, 1, true);
    Key(Qt::Key_Backspace); // the grid's Left
    EXPECT_EQ(Cursor(), (GridCell{kFirstChar, 1}));
    Key(Qt::Key_Left);
    EXPECT_EQ(Cursor(), CellOf(15, Pane::Char));
}

// The start may lie after the end: 10 down to 4 covers 10 - 4 + 1 = 7 bytes. SetSelStart moves the
// cursor and SetSelEnd leaves it there. Selecting stays false, unlike after a mouse drag.
TEST_F(SelectionTest, SelStartThenSelEndSelectsBackwards)
{
    LoadCounting(40);
    editor.SetSelStart(10);
    editor.SetSelEnd(4);
    EXPECT_EQ(editor.SelStart(), 10);
    EXPECT_EQ(editor.SelEnd(), 4);
    EXPECT_EQ(editor.SelLength(), 7);
    EXPECT_EQ(editor.GetCursorPos(), 10);
    EXPECT_EQ(Cursor(), CellOf(10, Pane::Hex));
    for (int offset : {3, 4, 10, 11})
        EXPECT_EQ(editor.IsSelected(offset), offset >= 4 && offset <= 10) << offset;
    EXPECT_FALSE(editor.Selecting());

    // Equal ends set through the setters select one byte. SelStart equal to SelEnd is thus no sign
    // of an empty selection; SelLength has to tell.
    editor.SetSelStart(5);
    editor.SetSelEnd(5);
    EXPECT_EQ(editor.SelStart(), editor.SelEnd());
    EXPECT_EQ(editor.SelLength(), 1);
}

TEST_F(SelectionTest, SelStartKeepsThePaneAndRefusesOffsetsOutside)
{
    LoadCounting(40);
    editor.FocusCell(CellOf(3, Pane::Char).col, 0, true);
    editor.SetSelStart(37);
    EXPECT_EQ(Cursor(), CellOf(37, Pane::Char));
    editor.SetSelEnd(30);
    const SelectionFields before = editor.Selection();
    // Valid offsets are 0 to 39, so 40 is the first one past the end. A refused call must leave
    // both selection and cursor as they were.
    for (int bad : {-1, 40}) {
        EXPECT_EQ(ErrorOf([&] { editor.SetSelStart(bad); }), "Invalid SelStart");
        EXPECT_EQ(ErrorOf([&] { editor.SetSelEnd(bad); }), "Invalid SelEnd");
    }
    EXPECT_EQ(editor.Selection(), before);
    EXPECT_EQ(Cursor(), CellOf(37, Pane::Char));
}

TEST_F(SelectionTest, SelStartScrollsTheByteIntoView)
{
    LoadCounting(100000);
    editor.SetSelStart(90000);
    // A null rectangle would mean that the cell is not in view. Byte 90000 is in row 90000 / 16 =
    // 5625, far below the first screen.
    EXPECT_FALSE(editor.CellRect(editor.CurrentCol(), editor.CurrentRow()).isNull());
    EXPECT_EQ(editor.GetCursorPos(), 90000);
}

// Stepping right from position 5 to 6 passes byte 5, and stepping left from 5 to 4 passes byte 4.
// Each selects just that byte, though the cursor ends after it in one case and on it in the other.
TEST_F(SelectionTest, InsertStateSelectsTheBytesBetweenCursorPositions)
{
    LoadCounting(40);
    EnterInsertState();
    editor.FocusCell(CellOf(5, Pane::Char).col, 0, true);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(editor.Selection(), (SelectionFields{5, 5, 5}));
    EXPECT_EQ(editor.GetCursorPos(), 6);

    // Focusing a cell drops the earlier selection, so the step left starts from a new anchor.
    editor.FocusCell(CellOf(5, Pane::Char).col, 0, true);
    EXPECT_EQ(editor.SelLength(), 0);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(editor.Selection(), (SelectionFields{4, 4, 4}));
    EXPECT_EQ(editor.GetCursorPos(), 4);
}

TEST_F(SelectionTest, InsertStateBackOnTheAnchorSelectsNothingAndGoesOnFromThere)
{
    LoadCounting(40);
    EnterInsertState();
    editor.FocusCell(CellOf(5, Pane::Char).col, 0, true);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(editor.SelLength(), 2); // bytes 5 and 6
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(editor.SelLength(), 0);
    EXPECT_FALSE(editor.IsSelected(4));
    EXPECT_FALSE(editor.IsSelected(5));
    EXPECT_EQ(editor.SelStart(), 5);
    EXPECT_EQ(editor.SelEnd(), 5);
    // Passing the anchor gives {4, 5, 5}, not the {4, 4, 4} of a fresh step left from 5, because
    // the selection goes on from the old anchor.
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(editor.Selection(), (SelectionFields{4, 5, 5}));
}

// Origin 0 counts from the start, 1 from the cursor and 2 from the last byte, so Seek(0, 2) gives
// offset 1 here. A strict seek out of range returns false and moves nothing; a lenient one stops
// at the last byte.
TEST_F(SelectionTest, SeekFollowsOriginAndStrictness)
{
    Load("\x01\x02");
    editor.FocusCell(CellOf(0, Pane::Char).col, 0, true);
    EXPECT_FALSE(editor.Seek(3, 0, true));
    EXPECT_EQ(Cursor(), CellOf(0, Pane::Char));
    EXPECT_TRUE(editor.Seek(3, 0, false));
    EXPECT_EQ(Cursor(), CellOf(1, Pane::Char));
    EXPECT_TRUE(editor.Seek(-1, 1, true));
    EXPECT_EQ(editor.GetCursorPos(), 0);
    EXPECT_TRUE(editor.Seek(0, 2, true));
    EXPECT_EQ(editor.GetCursorPos(), 1);
    EXPECT_EQ(editor.SelLength(), 0);
}

TEST_F(SelectionTest, MarkersHoldRows)
{
    LoadCounting(400);
    EXPECT_EQ(ErrorOf([&] { editor.SetMarker(10, 5); }), "SetMarker : Invalid marker index");
    test::PaintCounter paints(Surface());
    paints.Settle();
    editor.SetMarker(3, 7);
    EXPECT_EQ(paints.Flush(), 1);
    // Setting a marker to the row it already has must not repaint, so the count is reset before
    // the repeated call.
    paints.Reset();
    editor.SetMarker(3, 7);
    EXPECT_EQ(paints.Flush(), 0);

    // Two markers may share a row. The lookup gives one index, here 2 and not 6.
    editor.SetMarker(6, 9);
    editor.SetMarker(2, 9);
    EXPECT_EQ(editor.MarkerOfLine(9), 2);
    EXPECT_EQ(editor.MarkerOfLine(7), 3);
    EXPECT_EQ(editor.MarkerOfLine(8), -1);
    editor.FocusCell(10, 4, true);
    EXPECT_EQ(editor.GetMarker(3), 7);
    EXPECT_EQ(editor.GetMarker(0), 4); // unset: the cursor's row
    // Markers stay on their rows when the document changes.
    Load("abc");
    EXPECT_EQ(editor.MarkerOfLine(7), 3);
}

// The key state and the permission are kept apart: Insert flips InsertModeKey even while the mode
// is forbidden. Lifting the ban does not bring back the refused permission, but once it is set
// again the earlier key press takes effect without another one.
TEST_F(SelectionTest, NoSizeChangeForbidsTheInsertState)
{
    editor.SetNoSizeChange(true);
    editor.SetAllowInsertMode(true);
    EXPECT_FALSE(editor.AllowInsertMode());
    Key(Qt::Key_Insert);
    EXPECT_TRUE(editor.InsertModeKey());
    EXPECT_FALSE(editor.IsInsertMode());
    editor.SetNoSizeChange(false);
    EXPECT_FALSE(editor.AllowInsertMode());
    editor.SetAllowInsertMode(true);
    EXPECT_TRUE(editor.IsInsertMode());
}

TEST_F(SelectionTest, SelectionChangesAndPropertyWritesPostTheStateEvent)
{
    LoadCounting(40);
    const int before = StateChanges();
    editor.SetSelStart(3);
    // Setting the start may post more than one event, so only an increase is checked. The two
    // property writes below must post exactly one each.
    EXPECT_GT(StateChanges(), before);
    const int afterSelStart = StateChanges();
    editor.SetAllowInsertMode(true);
    EXPECT_EQ(StateChanges(), afterSelStart + 1);
    editor.SetNoSizeChange(true);
    EXPECT_EQ(StateChanges(), afterSelStart + 2);
}

TEST_F(SelectionTest, TheCaretFollowsTheCursorCell)
{
    LoadCounting(40);
    Focus();
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_EQ(editor.GridCaret().Pos(), editor.CellRect(3, 1).topLeft());
}

// Byte 20 moves from row 1 to row 2 when rows shrink from 16 to 8 bytes, so the cursor cell has to
// be worked out again from the offset.
TEST_F(SelectionTest, ChangingBytesPerLineKeepsTheSelection)
{
    LoadCounting(100);
    editor.SetSelStart(20);
    editor.SetSelEnd(30);
    editor.SetBytesPerLine(8);
    EXPECT_EQ(editor.SelStart(), 20);
    EXPECT_EQ(editor.SelEnd(), 30);
    EXPECT_EQ(editor.GetCursorPos(), 20);
}

} // namespace
} // namespace quorvane
