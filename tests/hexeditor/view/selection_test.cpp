/*
 * Checks the selection rules, which work on three offsets: the first and last selected byte, both
 * inclusive, and the anchor where the selection began. The queries read those fields together with
 * the cursor, and ExtendSelection returns new fields plus the spans to repaint when the cursor
 * moves. The remaining tests cover where a cursor may land: clamping an offset, resolving a seek,
 * and allowing, refusing or redirecting a move to a grid cell.
 */
#include "hexeditor/view/selection.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

namespace quorvane {

// Must stay outside the unnamed namespace so that GoogleTest's argument-dependent lookup finds it;
// the same goes for the overload below.
void PrintTo(const FilterDecision &d, std::ostream *os)
{
    *os << (d.allow ? "allow" : "refuse");
    if (d.redirect)
        *os << ", move to (" << d.redirect->col << ", " << d.redirect->row << ")";
}

void PrintTo(const SelectionFields &s, std::ostream *os)
{
    *os << "first " << s.FSelFirst << ", anchor " << s.FSelAnchor << ", last " << s.FSelLast;
}

namespace {

constexpr SelectionFields kNone{};

// The anchor is the middle argument. All three share one type, so a swapped order would still
// compile.
SelectionFields Sel(std::int32_t first, std::int32_t anchor, std::int32_t last)
{
    return {first, anchor, last};
}

TEST(SelectionQueries, ReadLikeTheCursorWithoutASelection)
{
    // Without a selection both ends report the cursor passed in, here 7, so callers need no
    // separate branch.
    EXPECT_FALSE(HasSelection(kNone));
    EXPECT_EQ(SelLength(kNone), 0);
    EXPECT_EQ(SelStartOf(kNone, 7), 7);
    EXPECT_EQ(SelEndOf(kNone, 7), 7);
    EXPECT_FALSE(IsSelected(kNone, -1));
}

TEST(SelectionQueries, BackwardsSelectionReportsItsStartingEndFirst)
{
    // The anchor equals the last byte, which marks the selection as made backwards: its start is
    // 10 and its end is 4. Both ends count, so the length is 10 - 4 + 1 = 7.
    const SelectionFields backwards = Sel(4, 10, 10);
    EXPECT_EQ(SelStartOf(backwards, 4), 10);
    EXPECT_EQ(SelEndOf(backwards, 4), 4);
    EXPECT_EQ(SelLength(backwards), 7);
    const SelectionFields forwards = Sel(4, 4, 10);
    EXPECT_EQ(SelStartOf(forwards, 10), 4);
    EXPECT_EQ(SelEndOf(forwards, 10), 10);
    const SelectionFields one = Sel(5, 5, 5);
    EXPECT_EQ(SelStartOf(one, 5), SelEndOf(one, 5));
    EXPECT_EQ(SelLength(one), 1);
    // Probes the offsets just outside and exactly on both ends.
    for (std::int32_t o : {3, 4, 10, 11})
        EXPECT_EQ(IsSelected(backwards, o), o >= 4 && o <= 10) << o;
}

TEST(SelectionQueries, EmptySelectionInTheInsertStateSelectsNothing)
{
    // The moving end came back onto anchor 5.
    const SelectionFields empty = Sel(5, 5, 4);
    // The last byte lies one before the first, so the inclusive length is 4 - 5 + 1 = 0. The
    // anchor is kept, and the selection can grow again from 5.
    EXPECT_FALSE(HasSelection(empty));
    EXPECT_EQ(SelLength(empty), 0);
    EXPECT_FALSE(IsSelected(empty, 4));
    EXPECT_FALSE(IsSelected(empty, 5));
    EXPECT_EQ(SelStartOf(empty, 5), 5);
    EXPECT_EQ(SelEndOf(empty, 5), 5);
}

struct ExtendCase {
    const char *name;
    SelectionFields before;
    std::int32_t oldOffset;
    std::int32_t newOffset;
    // In the insert state the cursor stands before a byte, so moving forwards from 5 to 6 selects
    // byte 5 alone. When overwriting, the byte under the cursor is included.
    bool insert;
    SelectionFields after;
};

class ExtendSelectionTest : public ::testing::TestWithParam<ExtendCase> {};

TEST_P(ExtendSelectionTest, MovesTheFreeEnd)
{
    const ExtendCase &c = GetParam();
    // Compares the fields alone; the repaint spans have their own test below.
    EXPECT_EQ(ExtendSelection(c.before, c.oldOffset, c.newOffset, c.insert).fields, c.after) << c.name;
}

// Overwriting orders the anchor and the new offset: anchor 3 moved to 1 gives first 1 and last 3.
// In the insert state a forward end is the new offset minus one, so 9 gives last 8. A backward
// start from 5 to 4 puts the anchor on byte 4, since byte 5 lies after the cursor, whereas
// crossing an existing anchor 5 keeps that byte selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendSelectionTest,
    ::testing::Values(
        ExtendCase{"overwrite, start forwards", kNone, 3, 9, false, Sel(3, 3, 9)},
        ExtendCase{"overwrite, start backwards", kNone, 9, 3, false, Sel(3, 9, 9)},
        ExtendCase{"overwrite, start on the same byte", kNone, 3, 3, false, Sel(3, 3, 3)},
        ExtendCase{"overwrite, cross the anchor", Sel(3, 3, 9), 9, 1, false, Sel(1, 3, 3)},
        ExtendCase{"overwrite, back onto the anchor", Sel(1, 3, 3), 1, 3, false, Sel(3, 3, 3)},
        ExtendCase{"insert, start forwards", kNone, 5, 6, true, Sel(5, 5, 5)},
        ExtendCase{"insert, start backwards", kNone, 5, 4, true, Sel(4, 4, 4)},
        ExtendCase{"insert, start in place", kNone, 5, 5, true, Sel(5, 5, 5)},
        ExtendCase{"insert, further forwards", Sel(5, 5, 5), 6, 9, true, Sel(5, 5, 8)},
        ExtendCase{"insert, back across the anchor", Sel(5, 5, 8), 9, 2, true, Sel(2, 5, 5)},
        // Left open by the rules: the end back on the anchor selects nothing.
        ExtendCase{"insert, back onto the anchor", Sel(5, 5, 8), 9, 5, true, Sel(5, 5, 4)},
        ExtendCase{"insert, on again after being empty", Sel(5, 5, 4), 5, 7, true, Sel(5, 5, 6)}),
    testing::CaseNameOf{});

TEST(ExtendSelection, RepaintsOnlyTheRowsThatChange)
{
    // With no earlier selection there is nothing to compare with, so one span covers the whole new
    // selection.
    const SelectionStep start = ExtendSelection(kNone, 3, 40, false);
    ASSERT_EQ(start.repaintCount, 1);
    EXPECT_EQ(start.repaint[0], (OffsetSpan{3, 40}));

    // One span for each end, running between its old and new place with the lower offset first.
    // The first end stays at 3 and still yields the one-byte span 3 to 3; the last end goes from
    // 40 to 41.
    const SelectionStep grow = ExtendSelection(Sel(3, 3, 40), 40, 41, false);
    ASSERT_EQ(grow.repaintCount, 2);
    EXPECT_EQ(grow.repaint[0], (OffsetSpan{3, 3}));
    EXPECT_EQ(grow.repaint[1], (OffsetSpan{40, 41}));

    // Crossing the anchor moves both ends: the first from 3 to 1, the last from 40 back to 3.
    const SelectionStep flip = ExtendSelection(Sel(3, 3, 40), 40, 1, false);
    EXPECT_EQ(flip.repaint[0], (OffsetSpan{1, 3}));
    EXPECT_EQ(flip.repaint[1], (OffsetSpan{3, 40}));
}

// The highest position is the last byte, not the place after it, so 10 in a 10-byte document
// becomes 9. An empty document gives 0.
TEST(ClampCursorPos, KeepsTheCursorOnTheDocument)
{
    const struct {
        std::int32_t offset, size, expected;
    } cases[] = {{-3, 10, 0}, {0, 0, 0}, {5, 0, 0}, {9, 10, 9}, {10, 10, 9}, {4, 10, 4}};
    for (const auto &c : cases)
        EXPECT_EQ(ClampCursorPos(c.offset, c.size), c.expected) << c.offset << " in " << c.size;
}

struct SeekCase {
    // Origin 0 counts from the start, 1 from the cursor and 2 from the last byte, so offset -1
    // from origin 2 in 10 bytes is 9 - 1 = 8.
    std::int32_t offset, origin;
    bool strict;
    std::int32_t cursor, size;
    // No value means that the seek has no target: a strict seek outside the document, or an empty
    // document even when clamping.
    std::optional<std::int32_t> expected;
};

TEST(SeekTarget, FollowsOriginAndStrictness)
{
    // An unknown origin gives the cursor and ignores the offset, even when strict. The extreme
    // offsets need a sum wider than 32 bits: 5 + 0x7FFFFFFF must clamp to 9, not wrap to a
    // negative number and clamp to 0.
    const SeekCase cases[] = {
        {3, 0, true, 0, 2, std::nullopt}, // past the end, strict
        {3, 0, false, 0, 2, 1},           // past the end, clamped
        {0, 2, true, 0, 2, 1},            // the last byte
        {-5, 1, true, 3, 10, std::nullopt},
        {-5, 1, false, 3, 10, 0},
        {2, 1, true, 3, 10, 5},
        {-1, 2, true, 0, 10, 8},
        {99, 7, true, 4, 10, 4}, // unknown origin: the cursor
        {0, 0, false, 0, 0, std::nullopt},
        {0x7FFFFFFF, 1, false, 5, 10, 9}, // no wrap-around
        {static_cast<std::int32_t>(0x80000000), 2, false, 0, 10, 0},
    };
    for (const SeekCase &c : cases)
        EXPECT_EQ(SeekTarget(c.offset, c.origin, c.strict, c.cursor, c.size), c.expected)
            << c.offset << " origin " << c.origin << " strict " << c.strict;
}

struct FilterCase {
    const char *name;
    std::int32_t size;
    GridCell target;
    // Picks the pane for a redirect past the end, whichever pane the target cell is in.
    bool cursorInCharPane;
    // Matters on the separator: a click there is redirected, a key move is just refused.
    bool leftButton;
    FilterDecision expected;
};

class FilterCellTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterCellTest, KeepsTheCursorOnBytes)
{
    const FilterCase &c = GetParam();
    const GridGeometry geometry(16, 2); // separator at 34, characters from 35
    EXPECT_EQ(FilterCell(geometry, c.size, c.target, c.cursorInCharPane, c.leftButton), c.expected) << c.name;
}

// In 20 bytes the last one, 19, is byte 3 of row 1: hex column 2 + 2 * 3 = 8, or character column
// 35 + 3 = 38. Cell (20, 1) maps to 16 + 9 = 25, past the end, so the cursor is sent to one of
// these two. An empty document accepts its first hex cell and offers no redirect for the other
// cell tried. A click on a separator within the document goes to the digit on its left, column 33,
// even when the cursor was among the characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterCellTest,
    ::testing::Values(
        FilterCase{"empty document, first hex cell", 0, {2, 0}, false, false, {true, std::nullopt}},
        FilterCase{"empty document, any other cell", 0, {3, 0}, false, true, {false, std::nullopt}},
        FilterCase{"a byte", 20, {7, 1}, false, false, {true, std::nullopt}},
        FilterCase{"a character", 20, {38, 1}, true, false, {true, std::nullopt}},
        FilterCase{"after the end, hex cursor", 20, {20, 1}, false, false, {false, GridCell{8, 1}}},
        FilterCase{"after the end, character cursor", 20, {20, 1}, true, false, {false, GridCell{38, 1}}},
        FilterCase{"separator by key", 40, {34, 0}, true, false, {false, std::nullopt}},
        FilterCase{"separator by mouse", 40, {34, 0}, true, true, {false, GridCell{33, 0}}},
        FilterCase{"separator of a short row by mouse", 20, {34, 1}, false, true, {false, GridCell{8, 1}}},
        // The separator stands for the next row's first byte: past the end here.
        FilterCase{"separator of the last full row", 16, {34, 0}, true, true, {false, GridCell{50, 0}}}),
    testing::CaseNameOf{});

} // namespace
} // namespace quorvane
