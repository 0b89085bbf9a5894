/*
 * Feeds synthetic mouse, wheel and key events to a TCustomGrid and checks the current cell, the
 * scroll position and the order in which the control's handlers run. InputGrid writes those
 * handler calls into one log, which the fixture empties once the window is up, so a test compares
 * only what its own input caused. Mouse and wheel events go to the viewport, key events to the
 * grid itself. Held keys and buttons live in a KeyState singleton that outlasts a test, so the
 * fixture resets it before and after. Where a drag timer tick is wanted, the test calls
 * DragScrollStep.
 */
#include "platform/toolkit/custom_grid.h"
#include "platform/toolkit/key_state.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorvane {
namespace {

// A grid of 10 columns (one fixed) 20 pixels wide and 100 rows 10 pixels
// high, in a client area of 150 x 100 pixels: rows 0..9 and columns 1..6
// fully visible, column 7 in part. It logs what reaches the control model's entry points.
class InputGrid : public TCustomGrid {
public:
    // Tests drive the drag timer's steps themselves.
    static constexpr int kNoTimerTicks = 3600 * 1000;

    std::vector<std::string> log;
    // Whether the left button counted as down in KeyState when AcceptCell last ran, so a test can
    // tell a move made within a drag from one made after the button was let go.
    bool leftHeldAtLastAccept = false;

    InputGrid()
    {
        // With no grid lines, scroll bars or border, pixels map straight to cells: unscrolled,
        // column c covers x from 20c to 20c + 19 and row r covers y from 10r to 10r + 9. The raw
        // coordinates in the tests rely on this.
        SetGridLineWidth(0);
        SetScrollBars(ssNone);
        SetBorderStyle(bsNone);
        SetGridCols(10);
        SetGridRows(100);
        SetFixedRowCount(0);
        SetFixedColumnCount(1);
        SetDefaultColWidth(20);
        SetDefaultRowHeight(10);
        resize(150, 100);
        // Column 0 is fixed, so column 1 is the leftmost one that scrolls. The view and the
        // current cell both start there, and tests that expect no move compare with (1, 0).
        SetTopRow(0);
        SetLeftCol(1);
        FocusCell(1, 0, false);
        // An hour in milliseconds. The timer still starts and stops with the drag, so isActive can
        // be checked, but no tick of its own comes between the steps a test makes.
        SetDragScrollInterval(kNoTimerTicks);
        OnClick = [this](QObject *) { log.push_back("click"); };
        OnDblClick = [this](QObject *) { log.push_back("dblclick"); };
        OnMouseDown = [this](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            log.push_back("mousedown");
        };
        OnMouseUp = [this](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            log.push_back("mouseup");
        };
    }

    // Follows the scroll position, so the same cell gives another point after a scroll. With
    // TopRow at 2, row 5 lies at y 30 to 39 instead of 50 to 59.
    [[nodiscard]] QPoint CellCentre(int col, int row) const { return CellRect(col, row).center(); }

protected:
    bool AcceptCell(int col, int row) override
    {
        // Sampled before the base class is asked, while the button state is still the one the move
        // was made under.
        leftHeldAtLastAccept = KeyIsDown(vk::LButton);
        log.push_back("accept " + std::to_string(col) + "," + std::to_string(row));
        return TCustomGrid::AcceptCell(col, row);
    }
    void HandleKeyDown(vk::Code &key, ShiftState shift) override
    {
        // Logged before the base call, which takes the key by reference and so could change it.
        // The code is written as a number, with the modifiers in the fixed order shift, ctrl, alt.
        log.push_back("down " + std::to_string(key) + (shift.Has(ShiftFlag::Shift) ? " shift" : "") +
                      (shift.Has(ShiftFlag::Ctrl) ? " ctrl" : "") + (shift.Has(ShiftFlag::Alt) ? " alt" : ""));
        TCustomGrid::HandleKeyDown(key, shift);
    }
    void HandleKeyUp(vk::Code &key, ShiftState shift) override
    {
        log.push_back("up " + std::to_string(key));
        TCustomGrid::HandleKeyUp(key, shift);
    }
    // Ends here without a base call, so characters are only logged. The byte is written as a
    // number: 'A' gives "char 65".
    void HandleChar(std::uint8_t ch) override { log.push_back("char " + std::to_string(ch)); }
};

class GridInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A key or button left down by an earlier test would otherwise show up as held in this
        // one.
        KeyState::Instance().Reset();
        grid = std::make_unique<InputGrid>();
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        // Drops what building and showing the grid may have logged, since the tests compare the
        // whole log.
        grid->log.clear();
    }
    void TearDown() override { KeyState::Instance().Reset(); }

    [[nodiscard]] QWidget *Surface() const { return grid->viewport(); }
    [[nodiscard]] QPoint Current() const { return {grid->CurrentCol(), grid->CurrentRow()}; }
    // Sends one wheel event straight to the viewport; sendEvent returns after it is handled, so
    // the result can be checked at once. The delta is the angle in eighths of a degree, 120 to a
    // notch, positive for up. The pointer is over column 1, row 3, away from the cells the tests
    // make current, so a move counts from the current cell and not from the pointer.
    void Wheel(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPointF at(30, 30);
        QWheelEvent event(at, Surface()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Surface(), &event);
    }

    std::unique_ptr<InputGrid> grid;
};

TEST(GridInput, AnyButtonTakesTheFocus)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    // The window deletes the grid and the line edit as its children. The edit is there to hold the
    // focus first, so that the click has something to take it from.
    auto *grid = new InputGrid;
    grid->setParent(&window);
    grid->move(0, 30);
    window.resize(200, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    // Keyboard focus takes effect only in the active window, so the test cannot go on before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    ASSERT_FALSE(grid->hasFocus());
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->CellCentre(3, 2));
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(QPoint(grid->CurrentCol(), grid->CurrentRow()), QPoint(1, 0)); // the right button moves nothing
}

TEST_F(GridInputTest, LeftClickMakesTheCellCurrentThenClicksAndReleases)
{
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, grid->CellCentre(4, 3));
    EXPECT_EQ(Current(), QPoint(4, 3));
    // The cell changes before the mouse down handler runs, so that handler already sees the new
    // current cell. The click comes on release, ahead of the mouse up handler.
    EXPECT_EQ(grid->log, (std::vector<std::string>{"accept 4,3", "mousedown", "click", "mouseup"}));
    EXPECT_FALSE(grid->Dragging());
    EXPECT_FALSE(grid->DragScrollTimer().isActive());
}

TEST_F(GridInputTest, PressOnAFixedColumnMovesNothingAndGivesNoClick)
{
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, grid->CellCentre(0, 3));
    EXPECT_EQ(Current(), QPoint(1, 0));
    // No accept entry: the grid does not even ask whether the fixed cell may become current.
    EXPECT_EQ(grid->log, (std::vector<std::string>{"mousedown", "mouseup"}));
}

TEST_F(GridInputTest, DoubleClickRaisesOnDblClickAndMovesNothingMore)
{
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, grid->CellCentre(4, 3));
    // This sends only the double-click event, so the test supplies the first click before it and
    // the release after it. It aims at column 5 while column 4 is current, so that an unwanted
    // move would show.
    QTest::mouseDClick(Surface(), Qt::LeftButton, {}, grid->CellCentre(5, 3));
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, grid->CellCentre(5, 3));
    EXPECT_EQ(Current(), QPoint(4, 3));
    EXPECT_EQ(grid->log, (std::vector<std::string>{"accept 4,3", "mousedown", "click", "mouseup", "dblclick",
                                                   "mousedown", "mouseup"}));
}

TEST_F(GridInputTest, DraggingMovesTheCurrentCellWithTheButtonHeld)
{
    QTest::mousePress(Surface(), Qt::LeftButton, {}, grid->CellCentre(2, 1));
    EXPECT_TRUE(grid->Dragging());
    EXPECT_TRUE(grid->DragScrollTimer().isActive());
    QTest::mouseMove(Surface(), grid->CellCentre(5, 4));
    EXPECT_EQ(Current(), QPoint(5, 4));
    EXPECT_TRUE(grid->leftHeldAtLastAccept);
    // The release's own last move still counts as part of the drag.
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, grid->CellCentre(6, 6));
    EXPECT_EQ(Current(), QPoint(6, 6));
    EXPECT_TRUE(grid->leftHeldAtLastAccept);
    EXPECT_FALSE(KeyIsDown(vk::LButton));
    EXPECT_FALSE(grid->DragScrollTimer().isActive());
}

TEST(GridInput, DragTimerTicksEverySixtyMilliseconds)
{
    // A plain TCustomGrid, because InputGrid replaces the default interval.
    TCustomGrid grid;
    EXPECT_EQ(grid.DragScrollTimer().interval(), 60);
}

TEST_F(GridInputTest, TimerScrollsWhileThePointerIsBelowTheView)
{
    QTest::mousePress(Surface(), Qt::LeftButton, {}, grid->CellCentre(3, 8));
    QTest::mouseMove(Surface(), QPoint(grid->CellCentre(3, 8).x(), 130));
    EXPECT_EQ(Current(), QPoint(3, 8)); // outside the client area: only the timer moves
    // Each step scrolls one row and puts the current cell on the last full row: after three, rows
    // 3 to 12 are in view and row 12 is current.
    for (int i = 0; i < 3; ++i)
        grid->DragScrollStep();
    EXPECT_EQ(grid->TopRow(), 3);
    EXPECT_EQ(Current(), QPoint(3, 12)); // the last fully visible row
    QTest::mouseMove(Surface(), QPoint(grid->CellCentre(3, 8).x(), -20));
    // Above the view the step goes the other way and picks the first row instead: TopRow falls
    // from 3 to 2 and row 2 becomes current.
    grid->DragScrollStep();
    EXPECT_EQ(grid->TopRow(), 2);
    EXPECT_EQ(Current(), QPoint(3, 2));
    // Back inside, the timer does nothing.
    QTest::mouseMove(Surface(), grid->CellCentre(4, 5));
    grid->DragScrollStep();
    EXPECT_EQ(grid->TopRow(), 2);
    EXPECT_EQ(Current(), QPoint(4, 5));
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, grid->CellCentre(4, 5));
    // The pointer is inside the view here as well, so the step has two reasons to leave the grid
    // where it is.
    grid->DragScrollStep(); // no longer dragging
    EXPECT_EQ(grid->TopRow(), 2);
}

TEST_F(GridInputTest, TimerScrollsSidewaysPastTheLastFullColumn)
{
    QTest::mousePress(Surface(), Qt::LeftButton, {}, grid->CellCentre(6, 2));
    QTest::mouseMove(Surface(), QPoint(145, grid->CellCentre(6, 2).y())); // over the partial column 8
    // Six full columns fit between x 20 and 139. At 145 the pointer is past them though still
    // inside the client area, and the step scrolls to columns 2 to 7 and makes 7 current.
    grid->DragScrollStep();
    EXPECT_EQ(grid->LeftCol(), 2);
    EXPECT_EQ(Current(), QPoint(7, 2));
    QTest::mouseMove(Surface(), QPoint(5, grid->CellCentre(6, 2).y())); // over the fixed column
    // The fixed column counts as being left of the scrolling ones, so the step scrolls back and
    // takes column 1, not column 0.
    grid->DragScrollStep();
    EXPECT_EQ(grid->LeftCol(), 1);
    EXPECT_EQ(Current(), QPoint(1, 2));
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, QPoint(5, grid->CellCentre(6, 2).y()));
}

TEST_F(GridInputTest, WheelMovesTheCurrentCellOneRowPerNotch)
{
    grid->FocusCell(3, 5, true);
    Wheel(-120);
    EXPECT_EQ(Current(), QPoint(3, 6));
    // Two notches in one event move two rows, from 6 to 4.
    Wheel(240);
    EXPECT_EQ(Current(), QPoint(3, 4));
    Wheel(-60); // half a notch waits for the other half
    EXPECT_EQ(Current(), QPoint(3, 4));
    Wheel(-60);
    EXPECT_EQ(Current(), QPoint(3, 5));
    grid->FocusCell(3, 0, true);
    // At the first row a notch up has nowhere to go and the cell stays.
    Wheel(120);
    EXPECT_EQ(Current(), QPoint(3, 0));
}

TEST_F(GridInputTest, WheelHandlersCanTakeTheNotch)
{
    grid->FocusCell(3, 5, true);
    int wheel = 0;
    int down = 0;
    grid->OnMouseWheel = [&](QObject *, Qt::KeyboardModifiers, int delta, QPoint, bool &handled) {
        ++wheel;
        // Takes upward notches only. The general handler is asked first both times, and the
        // downward one gets its turn only when the general one has declined, hence two calls
        // against one.
        handled = delta > 0;
    };
    grid->OnMouseWheelDown = [&](QObject *, Qt::KeyboardModifiers, QPoint, bool &handled) {
        ++down;
        handled = true;
    };
    Wheel(120);
    Wheel(-120);
    EXPECT_EQ(wheel, 2);
    EXPECT_EQ(down, 1);
    EXPECT_EQ(Current(), QPoint(3, 5));
}

TEST_F(GridInputTest, GridKeys)
{
    grid->FocusCell(5, 5, true);
    QTest::keyClick(grid.get(), Qt::Key_Left);
    EXPECT_EQ(Current(), QPoint(4, 5));
    QTest::keyClick(grid.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Current(), QPoint(3, 5));
    QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ControlModifier);
    // Ctrl with Down scrolls the view by a row and leaves the current cell, which is still in view
    // at row 5.
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_EQ(Current(), QPoint(3, 5));
    QTest::keyClick(grid.get(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(grid->TopRow(), 0);
    // Keys the grid has no move for.
    QTest::keyClick(grid.get(), Qt::Key_Right);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(Current(), QPoint(3, 5));
    grid->FocusCell(1, 5, true);
    QTest::keyClick(grid.get(), Qt::Key_Left);
    EXPECT_EQ(Current(), QPoint(1, 5)); // not into the fixed column
}

TEST_F(GridInputTest, CtrlLeftMovesAPageOfColumns)
{
    grid->FocusCell(9, 2, true);
    // Column 9 is the last, and showing it in full puts columns 4 to 9 in view.
    ASSERT_EQ(grid->LeftCol(), 4);
    // Read before the key press, which scrolls the grid. With six full columns the first press
    // goes from 9 to 3, and the second would pass the start and stops at column 1, the first that
    // is not fixed.
    const int page = grid->VisibleColCount();
    QTest::keyClick(grid.get(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Current(), QPoint(9 - page, 2));
    EXPECT_EQ(grid->LeftCol(), 1);
    QTest::keyClick(grid.get(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Current(), QPoint(1, 2));
}

TEST_F(GridInputTest, OnKeyDownCanUseUpAKey)
{
    grid->FocusCell(5, 5, true);
    // The key comes by reference, and setting it to None keeps the grid from acting on it.
    grid->OnKeyDown = [](QObject *, vk::Code &key, ShiftState) {
        if (key == vk::Left)
            key = vk::None;
    };
    QTest::keyClick(grid.get(), Qt::Key_Left);
    EXPECT_EQ(Current(), QPoint(5, 5));
}

TEST_F(GridInputTest, TabStaysInTheGrid)
{
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Tab);
    QTest::keyClick(grid.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(grid->hasFocus());
    // Backtab arrives as code 9 with shift, the same key as Tab. QTest presses and releases Shift
    // around it, which gives the two entries for code 16.
    EXPECT_EQ(grid->log,
              (std::vector<std::string>{"down 9", "char 9", "up 9", "down 16 shift", "down 9 shift", "char 9", "up 9",
                                        "up 16"}));
}

TEST_F(GridInputTest, KeysComeWithTheModifiersHeldTheirOwnIncluded)
{
    QTest::keyClick(grid.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(grid.get(), Qt::Key_A);
    // A modifier's own press already counts it as held, so Ctrl reports "down 17 ctrl". Ctrl+A
    // gives the control character 1, while the plain key gives 97, 'a'.
    EXPECT_EQ(grid->log, (std::vector<std::string>{"down 17 ctrl", "down 65 ctrl", "char 1", "up 65", "up 17",
                                                   "down 65", "char 97", "up 65"}));
}

TEST_F(GridInputTest, AltLetterTypesNothing)
{
    QTest::keyClick(grid.get(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(grid->log, (std::vector<std::string>{"down 18 alt", "down 70 alt", "up 70", "up 18"}));
}

TEST_F(GridInputTest, AltKeypadCodeArrivesAfterAltIsReleased)
{
    const auto keypad = [&](Qt::Key key, bool press) {
        QTest::simulateEvent(grid.get(), press, key, Qt::AltModifier | Qt::KeypadModifier, QString(), false);
    };
    // Events are sent one by one because keyClick with a modifier would press and release Alt
    // around each digit, and the code is complete when Alt goes up.
    QTest::simulateEvent(grid.get(), true, Qt::Key_Alt, Qt::NoModifier, QString(), false);
    for (Qt::Key key : {Qt::Key_1, Qt::Key_3, Qt::Key_0}) {
        keypad(key, true);
        keypad(key, false);
    }
    QTest::simulateEvent(grid.get(), false, Qt::Key_Alt, Qt::AltModifier, QString(), false);
    // Code 130 of the OEM page is e acute, 0xE9 in the ANSI page.
    EXPECT_EQ(grid->log, (std::vector<std::string>{"down 18 alt", "up 97", "up 99", "up 96", "up 18", "char 233"}));
}

TEST_F(GridInputTest, LockKeysDoNotEndAnAltKeypadCode)
{
    QTest::simulateEvent(grid.get(), true, Qt::Key_Alt, Qt::NoModifier, QString(), false);
    QTest::simulateEvent(grid.get(), true, Qt::Key_6, Qt::AltModifier | Qt::KeypadModifier, QString("6"), false);
    QTest::simulateEvent(grid.get(), true, Qt::Key_NumLock, Qt::AltModifier, QString(), false);
    QTest::simulateEvent(grid.get(), true, Qt::Key_5, Qt::AltModifier | Qt::KeypadModifier, QString("5"), false);
    QTest::simulateEvent(grid.get(), false, Qt::Key_Alt, Qt::AltModifier, QString(), false);
    ASSERT_FALSE(grid->log.empty());
    // Num Lock between the digits leaves the 6 in place, so 6 and 5 still make 65.
    EXPECT_EQ(grid->log.back(), "char 65");
}

TEST_F(GridInputTest, AnotherKeyEndsAnAltKeypadCode)
{
    QTest::simulateEvent(grid.get(), true, Qt::Key_Alt, Qt::NoModifier, QString(), false);
    QTest::simulateEvent(grid.get(), true, Qt::Key_6, Qt::AltModifier | Qt::KeypadModifier, QString("6"), false);
    QTest::simulateEvent(grid.get(), true, Qt::Key_X, Qt::AltModifier, QString("x"), false);
    QTest::simulateEvent(grid.get(), true, Qt::Key_5, Qt::AltModifier | Qt::KeypadModifier, QString("5"), false);
    QTest::simulateEvent(grid.get(), false, Qt::Key_Alt, Qt::AltModifier, QString(), false);
    // Neither the 6 before the X nor the 5 after it may produce a character, and Alt+X types none
    // either. rfind from position 0 matches only at the start of an entry.
    for (const std::string &entry : grid->log)
        EXPECT_EQ(entry.rfind("char", 0), std::string::npos) << entry;
}

TEST_F(GridInputTest, AltKeypadWithALeadingZeroIsAnAnsiCode)
{
    QTest::simulateEvent(grid.get(), true, Qt::Key_Alt, Qt::NoModifier, QString(), false);
    // Num Lock off: the keypad sends its cursor keys.
    for (Qt::Key key : {Qt::Key_Insert, Qt::Key_End, Qt::Key_Down, Qt::Key_Down})
        QTest::simulateEvent(grid.get(), true, key, Qt::AltModifier | Qt::KeypadModifier, QString(), false);
    QTest::simulateEvent(grid.get(), false, Qt::Key_Alt, Qt::AltModifier, QString(), false);
    ASSERT_FALSE(grid->log.empty());
    EXPECT_EQ(grid->log.back(), "char 122"); // 0122 is 'z'
    EXPECT_EQ(grid->log.size(), 3U);         // Alt down, Alt up, the character
}

} // namespace
} // namespace quorvane
