/*
 * Checks which cell a navigation key leads to, given the modifiers, the cursor, the document size
 * and the visible rows. Each table row is fed to NavigationMoveFor and the result is compared
 * whole. Three outcomes must stay apart: no value when the key is not handled here, an empty move
 * when it is handled but the cursor stays, and a move with a target cell and sometimes a new top
 * row.
 */
#include "hexeditor/view/key_navigation.h"

#include <gtest/gtest.h>

namespace quorvane {

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// NavigationMove; inside the unnamed namespace below it would not be found.
void PrintTo(const NavigationMove &m, std::ostream *os)
{
    if (m.target)
        *os << "to (" << m.target->col << ", " << m.target->row << ")";
    else
        *os << "no move";
    if (m.topRow)
        *os << ", top row " << *m.topRow;
}

namespace {

// 16 bytes a row: hex columns 2..33, separator 34, characters 35..50.
const GridGeometry kGeometry(16, 2);
constexpr ShiftState kNoMods{};
constexpr ShiftState kCtrl{ShiftFlag::Ctrl};
constexpr ShiftState kShift{ShiftFlag::Shift};
// Relies on the letter key codes being consecutive, as the letters are in ASCII.
constexpr vk::Code kT = vk::KeyA + ('T' - 'A');

// Leaves the top row unset, so a case built with it also fails if the move asks for a scroll.
NavigationMove To(int col, int row)
{
    return {GridCell{col, row}, std::nullopt};
}
// A handled key without effect. It differs from std::nullopt in the table, which means the key was
// not taken.
const NavigationMove kStays{};

struct NavCase {
    // Shown in the failure message. The test itself is named by index, since GoogleTest test names
    // cannot hold characters such as '+' or ':'.
    const char *name;
    vk::Code key;
    ShiftState shift;
    GridCell cursor;
    std::int32_t size;
    std::optional<NavigationMove> expected;
};

// A 1,000-byte document (63 rows, the last one 8 bytes long) viewed from
// row 10 with 20 rows fully visible.
constexpr GridView kView{10, 20, 63, 51};

class NavigationTest : public ::testing::TestWithParam<NavCase> {};

TEST_P(NavigationTest, MovesAsTheKeyTableSays)
{
    const NavCase &c = GetParam();
    GridView view = kView;
    // The row count must match the size of the case: 1,000 bytes give 63 rows, and the empty
    // document gives 1.
    view.rowCount = kGeometry.RowCount(c.size);
    EXPECT_EQ(NavigationMoveFor(c.key, c.shift, c.cursor, kGeometry, c.size, view), c.expected) << c.name;
}

// A page is 19 rows, one less than the 20 visible: PageDown takes row 15 to 34 and the top from 10
// to 29, and row 55 stops at 62 instead of 74. The last byte, 999, is byte 7 of row 62, so its
// digits are in columns 16 and 17 and its character in 42. At the document's ends Left and Right
// give an empty move in the hex pane, but the unchanged cell in the character pane. Pane switches
// land on a byte's first digit: 5 goes to 36, and 36 back to 4.
INSTANTIATE_TEST_SUITE_P(
    Table, NavigationTest,
    ::testing::Values(
        NavCase{"Ctrl+PageUp: first visible row", vk::Prior, kCtrl, {7, 15}, 1000, To(7, 10)},
        NavCase{"PageUp: a page up, view first", vk::Prior, kNoMods, {7, 15}, 1000,
                NavigationMove{GridCell{7, 0}, 0}},
        NavCase{"PageUp near the top", vk::Prior, kShift, {7, 25}, 1000, NavigationMove{GridCell{7, 6}, 0}},
        NavCase{"Ctrl+PageDown: last fully visible row", vk::Next, kCtrl, {7, 15}, 1000, To(7, 29)},
        NavCase{"PageDown: a page down, view first", vk::Next, kNoMods, {7, 15}, 1000,
                NavigationMove{GridCell{7, 34}, 29}},
        NavCase{"PageDown near the end", vk::Next, kNoMods, {7, 55}, 1000, NavigationMove{GridCell{7, 62}, 29}},
        NavCase{"Ctrl+Home in the hex pane", vk::Home, kCtrl, {7, 15}, 1000, To(2, 0)},
        NavCase{"Ctrl+Home in the character pane", vk::Home, kCtrl | ShiftFlag::Shift, {40, 15}, 1000, To(35, 0)},
        NavCase{"Home", vk::Home, kNoMods, {40, 15}, 1000, To(35, 15)},
        NavCase{"Ctrl+End: last byte, first nibble", vk::End, kCtrl, {7, 15}, 1000, To(16, 62)},
        NavCase{"Ctrl+End, empty document", vk::End, kCtrl, {2, 0}, 0, To(2, 0)},
        NavCase{"End: last byte of the row", vk::End, kNoMods, {40, 15}, 1000, To(50, 15)},
        NavCase{"End on the short last row", vk::End, kNoMods, {3, 62}, 1000, To(16, 62)},
        NavCase{"Left from a second nibble", vk::Left, kNoMods, {5, 3}, 1000, To(4, 3)},
        NavCase{"Left from a first nibble", vk::Left, kShift, {4, 3}, 1000, To(3, 3)},
        NavCase{"Left from a row's first nibble", vk::Left, kNoMods, {2, 3}, 1000, To(33, 2)},
        NavCase{"Left at offset 0", vk::Left, kNoMods, {2, 0}, 1000, kStays},
        NavCase{"Left in the character pane", vk::Left, kNoMods, {35, 3}, 1000, To(50, 2)},
        NavCase{"Left on the first character", vk::Left, kNoMods, {35, 0}, 1000, To(35, 0)},
        NavCase{"Ctrl+Left is the grid's", vk::Left, kCtrl, {5, 3}, 1000, std::nullopt},
        NavCase{"Right from a first nibble", vk::Right, kNoMods, {4, 3}, 1000, To(5, 3)},
        NavCase{"Right from a row's last nibble", vk::Right, kNoMods, {33, 3}, 1000, To(2, 4)},
        NavCase{"Right on the last byte's second nibble", vk::Right, kNoMods, {17, 62}, 1000, kStays},
        NavCase{"Right on the last character", vk::Right, kNoMods, {42, 62}, 1000, To(42, 62)},
        NavCase{"Right in the character pane", vk::Right, kNoMods, {50, 3}, 1000, To(35, 4)},
        NavCase{"Ctrl+Right: the row's last character cell", vk::Right, kCtrl, {5, 3}, 1000, To(50, 3)},
        NavCase{"Down", vk::Down, kShift, {5, 3}, 1000, To(5, 4)},
        NavCase{"Down in the last row", vk::Down, kNoMods, {5, 62}, 1000, kStays},
        NavCase{"Ctrl+Down is the grid's", vk::Down, kCtrl, {5, 3}, 1000, std::nullopt},
        NavCase{"Up", vk::Up, kNoMods, {5, 3}, 1000, To(5, 2)},
        NavCase{"Up in row 0", vk::Up, kNoMods, {5, 0}, 1000, kStays},
        NavCase{"Ctrl+Up is the grid's", vk::Up, kCtrl, {5, 3}, 1000, std::nullopt},
        NavCase{"Ctrl+T to the character pane", kT, kCtrl, {5, 3}, 1000, To(36, 3)},
        NavCase{"Ctrl+Alt+T to the hex pane", kT, kCtrl | ShiftFlag::Alt, {36, 3}, 1000, To(4, 3)},
        NavCase{"Ctrl+T, empty document", kT, kCtrl, {2, 0}, 0, kStays},
        NavCase{"T alone is typing", kT, kNoMods, {2, 0}, 1000, std::nullopt},
        NavCase{"Tab", vk::Tab, kNoMods, {5, 3}, 1000, To(36, 3)},
        NavCase{"Shift+Tab", vk::Tab, kShift, {36, 3}, 1000, To(4, 3)},
        NavCase{"Ctrl+Tab is not a pane switch", vk::Tab, kCtrl, {5, 3}, 1000, std::nullopt},
        NavCase{"Insert is no navigation key", vk::Insert, kNoMods, {5, 3}, 1000, std::nullopt}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

} // namespace
} // namespace quorvane
