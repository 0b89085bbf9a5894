/*
 * Sends mouse, wheel and scroll bar input to the hex editor and checks where the cursor, the
 * selection and the view end up. The tests load a document of known size, act on the drawing
 * surface, then read the state back from the editor. Places are grid cells: with 16 bytes to a
 * row, byte i of a row has hex columns 2 + 2i and 3 + 2i, column 34 separates the panes, and the
 * character cells follow. A drag keeps the pressed byte as the start of the selection, which later
 * keys and wheel turns either extend or drop.
 */
#include <QScrollBar>
#include <QWheelEvent>

#include "interaction_fixture.h"

namespace quorvane {
namespace {

using test::CellOf;
using test::Pane;

class MouseTest : public test::InteractionFixture {
protected:
    void Put(GridCell cell) { editor.FocusCell(cell.col, cell.row, true); }
    // A delta of 120 is one wheel notch, and a negative delta moves down the document. sendEvent
    // delivers before it returns and takes no ownership, so the event can live on the stack and
    // callers can check the cursor at once.
    void Wheel(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPointF at(100, 50);
        QWheelEvent event(at, Surface()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Surface(), &event);
    }
};

// After a plain click Selecting is true although SelLength is 0, so Selecting alone does not mean
// that bytes are selected.
TEST_F(MouseTest, ClickPutsTheCursorOnTheClickedNibble)
{
    LoadCounting(40);
    Click(CellOf(5, Pane::HexSecond));
    EXPECT_EQ(Cursor(), CellOf(5, Pane::HexSecond));
    EXPECT_EQ(editor.GetCursorPos(), 5);
    EXPECT_EQ(editor.SelLength(), 0);
    EXPECT_TRUE(editor.Selecting());
    EXPECT_TRUE(editor.hasFocus());
}

// One drag from a pressed cell to a released cell. selStart is the pressed byte and may be larger
// than selEnd; cursor can differ from the target cell when that cell holds no byte.
struct DragCase {
    const char *name;
    int size;
    GridCell from;
    GridCell to;
    int selStart;
    int selEnd;
    GridCell cursor;
};

class MouseDrag : public MouseTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(MouseDrag, SelectsFromThePressedByte)
{
    const DragCase &c = GetParam();
    LoadCounting(c.size);
    Drag(c.from, c.to);
    EXPECT_EQ(editor.SelStart(), c.selStart);
    EXPECT_EQ(editor.SelEnd(), c.selEnd);
    EXPECT_EQ(Cursor(), c.cursor);
    EXPECT_TRUE(editor.Selecting());
}

// Cell {20, 1} would be byte 16 + (20 - 2) / 2 = 25, so with 20 bytes the drag ends on byte 19.
// The separator counts as the second nibble of byte 15 on a full row, but on a short row it gives
// the last byte in the pane where the drag began. Test names may not contain spaces, so they are
// built from the index and not from the description.
INSTANTIATE_TEST_SUITE_P(
    Cases, MouseDrag,
    ::testing::Values(
        DragCase{"forwards", 40, CellOf(3, Pane::Hex), CellOf(9, Pane::Hex), 3, 9, CellOf(9, Pane::Hex)},
        DragCase{"backwards", 40, CellOf(9, Pane::Hex), CellOf(3, Pane::Hex), 9, 3, CellOf(3, Pane::Hex)},
        DragCase{"into the character pane", 40, CellOf(3, Pane::Hex), CellOf(9, Pane::Char), 3, 9,
                 CellOf(9, Pane::Char)},
        DragCase{"over rows", 40, CellOf(30, Pane::Char), CellOf(2, Pane::HexSecond), 30, 2,
                 CellOf(2, Pane::HexSecond)},
        DragCase{"past the end of a short last row", 20, CellOf(17, Pane::Hex), GridCell{20, 1}, 17, 19,
                 CellOf(19, Pane::Hex)},
        DragCase{"onto the separator", 40, CellOf(14, Pane::Hex), GridCell{34, 0}, 14, 15,
                 CellOf(15, Pane::HexSecond)},
        DragCase{"onto the separator of a short row", 20, CellOf(17, Pane::Char), GridCell{34, 1}, 17, 19,
                 CellOf(19, Pane::Char)}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

// The clicked cell is in the hex area, yet the cursor stays in the character pane, because a cell
// without a byte does not choose the pane.
TEST_F(MouseTest, ClickAfterTheEndLandsOnTheLastByteInThePaneOfBefore)
{
    LoadCounting(20);
    Put(CellOf(2, Pane::Char));
    Click(GridCell{20, 1});
    EXPECT_EQ(Cursor(), CellOf(19, Pane::Char));
    EXPECT_EQ(editor.SelLength(), 0);
}

// On the full row 0 the click goes to column 33, the second nibble of byte 15. Row 1 holds only
// bytes 16 to 19, so there the pane set by Put decides and the cursor goes to byte 19 in the
// character pane.
TEST_F(MouseTest, ClickOnTheSeparator)
{
    LoadCounting(20);
    Click(GridCell{kSeparator, 0});
    EXPECT_EQ(Cursor(), (GridCell{33, 0}));
    Put(CellOf(3, Pane::Char));
    Click(GridCell{kSeparator, 1}); // a short row
    EXPECT_EQ(Cursor(), CellOf(19, Pane::Char));
}

// The drag leaves byte 3 as the anchor for the keyboard. Shift+Right moves the end from 9 to 10,
// and both ends count, so the length is 10 - 3 + 1 = 8.
TEST_F(MouseTest, ShiftArrowGoesOnWithTheDraggedSelection)
{
    LoadCounting(40);
    Drag(CellOf(3, Pane::Hex), CellOf(9, Pane::Char));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(editor.SelStart(), 3);
    EXPECT_EQ(editor.SelEnd(), 10);
    EXPECT_EQ(editor.SelLength(), 8);
    Key(Qt::Key_Right);
    EXPECT_EQ(editor.SelLength(), 0);
    EXPECT_EQ(Cursor(), CellOf(11, Pane::Char));
}

// Shift extends a selection with arrows and the wheel, but not with a click: the anchor at byte 3
// is given up.
TEST_F(MouseTest, ShiftClickDropsTheSelectionAndMoves)
{
    LoadCounting(40);
    Drag(CellOf(3, Pane::Hex), CellOf(9, Pane::Hex));
    Click(CellOf(20, Pane::Char), Qt::ShiftModifier);
    EXPECT_EQ(Cursor(), CellOf(20, Pane::Char));
    EXPECT_EQ(editor.SelLength(), 0);
}

TEST_F(MouseTest, RightAndMiddleClicksKeepCursorAndSelection)
{
    LoadCounting(40);
    Drag(CellOf(3, Pane::Hex), CellOf(9, Pane::Hex));
    const SelectionFields selection = editor.Selection();
    Click(CellOf(20, Pane::Char), Qt::NoModifier, Qt::RightButton);
    Click(CellOf(25, Pane::Char), Qt::NoModifier, Qt::MiddleButton);
    EXPECT_EQ(Cursor(), CellOf(9, Pane::Hex));
    EXPECT_EQ(editor.Selection(), selection);
    EXPECT_TRUE(editor.Selecting());
}

// Column 0 lies left of the first hex column, 2, so there is no byte to move to. The cursor keeps
// its cell, and only the selected range goes.
TEST_F(MouseTest, PressOnTheOffsetColumnOnlyDropsTheSelection)
{
    LoadCounting(40);
    Drag(CellOf(3, Pane::Hex), CellOf(9, Pane::Hex));
    Click(GridCell{0, 1});
    EXPECT_EQ(Cursor(), CellOf(9, Pane::Hex));
    EXPECT_EQ(editor.SelLength(), 0);
    EXPECT_TRUE(editor.Selecting());
}

TEST_F(MouseTest, DoubleClickSecondPressMovesNothing)
{
    LoadCounting(40);
    int doubleClicks = 0;
    editor.OnDblClick = [&](QObject *) { ++doubleClicks; };
    Click(CellOf(5, Pane::Hex));
    // The double click and its release are aimed at byte 8 while the cursor is on byte 5, so a
    // move caused by either of them would show.
    QTest::mouseDClick(Surface(), Qt::LeftButton, {}, Centre(CellOf(8, Pane::Hex)));
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, Centre(CellOf(8, Pane::Hex)));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(Cursor(), CellOf(5, Pane::Hex));
    EXPECT_EQ(editor.SelLength(), 0);
    EXPECT_FALSE(editor.Selecting());
}

// Both handlers run after the drag has updated the editor, and OnClick comes first. The right
// click adds only an "up" entry, still with 3..9, since it neither fires OnClick nor touches the
// selection.
TEST_F(MouseTest, OnClickThenOnMouseUpSeeTheCursorAndTheSelection)
{
    LoadCounting(40);
    std::vector<std::string> events;
    editor.OnClick = [&](QObject *) { events.push_back("click " + std::to_string(editor.GetCursorPos())); };
    editor.OnMouseUp = [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        events.push_back("up " + std::to_string(editor.SelStart()) + ".." + std::to_string(editor.SelEnd()));
    };
    Drag(CellOf(3, Pane::Hex), CellOf(9, Pane::Hex));
    Click(CellOf(20, Pane::Hex), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(events, (std::vector<std::string>{"click 9", "up 3..9", "up 3..9"}));
}

TEST_F(MouseTest, ScrollBarParksTheCaretWhileTheCursorIsOutOfView)
{
    LoadCounting(16 * 1000);
    Focus();
    // Byte 33 is in row 2, first nibble at column 4. Scrolling to row 100 hides it and moves only
    // the caret, not the cursor; with row 1 on top the caret returns to cell (4, 2).
    Put(CellOf(16 * 2 + 1, Pane::Hex));
    QScrollBar *bar = editor.verticalScrollBar();
    bar->setValue(100);
    EXPECT_EQ(editor.TopRow(), 100);
    EXPECT_EQ(editor.GridCaret().Pos(), Caret::ParkingPosition);
    EXPECT_EQ(Cursor(), CellOf(16 * 2 + 1, Pane::Hex));
    bar->setValue(1);
    EXPECT_EQ(editor.GridCaret().Pos(), editor.CellRect(4, 2).topLeft());
}

TEST_F(MouseTest, WheelMovesOneRowAndDropsTheSelectionWithoutShift)
{
    LoadCounting(16 * 10);
    Put(CellOf(16 * 3 + 4, Pane::Char));
    // The cursor goes from byte 52 to 53, so two bytes are selected before the wheel turns. One
    // notch then keeps the column and changes the row: 53 becomes 69, and back again.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(editor.SelLength(), 2);
    Wheel(-120);
    EXPECT_EQ(Cursor(), CellOf(16 * 4 + 5, Pane::Char));
    EXPECT_EQ(editor.SelLength(), 0);
    Wheel(120);
    EXPECT_EQ(Cursor(), CellOf(16 * 3 + 5, Pane::Char));
}

TEST_F(MouseTest, WheelWithShiftExtendsTheSelection)
{
    LoadCounting(16 * 10);
    Put(CellOf(16 * 3 + 4, Pane::Char));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    // Two notches in one event move two rows, from byte 53 to 85, while the anchor stays on byte
    // 52.
    Wheel(-240, Qt::ShiftModifier);
    EXPECT_EQ(Cursor(), CellOf(16 * 5 + 5, Pane::Char));
    EXPECT_EQ(editor.SelStart(), 16 * 3 + 4);
    EXPECT_EQ(editor.SelEnd(), 16 * 5 + 5);
}

TEST_F(MouseTest, DraggingBelowTheViewScrollsAndSelects)
{
    LoadCounting(16 * 200);
    // Rows count from 0 and the view starts at the top, so this is the last row fully reached
    // without scrolling.
    const int lastVisible = editor.VisibleRowCount() - 1;
    const GridCell start = CellOf(16 * lastVisible + 3, Pane::Hex);
    QTest::mousePress(Surface(), Qt::LeftButton, {}, Centre(start));
    const QPoint below(Centre(start).x(), Surface()->height() + 20);
    QTest::mouseMove(Surface(), below);
    // Moving below the surface does not move the cursor by itself. The scroll steps do that, and
    // calling them directly spares the test from waiting for the timer; each one advances the view
    // and the cursor by one row.
    EXPECT_EQ(Cursor(), start);
    for (int i = 0; i < 3; ++i)
        editor.DragScrollStep();
    EXPECT_EQ(editor.TopRow(), 3);
    EXPECT_EQ(Cursor(), CellOf(16 * (lastVisible + 3) + 3, Pane::Hex));
    // The handler is attached after the press, so the single click counted here comes from the
    // release, which also has to stop the scroll timer.
    int clicks = 0;
    editor.OnClick = [&](QObject *) { ++clicks; };
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, below);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(editor.DragScrollTimer().isActive());
    EXPECT_EQ(editor.SelStart(), 16 * lastVisible + 3);
    EXPECT_EQ(editor.SelEnd(), 16 * (lastVisible + 3) + 3);
}

} // namespace
} // namespace quorvane
