/*
 * Checks ChangeMarks, a paged set of bit positions, against a std::vector<bool> put through the
 * same operations. After each random step the size and the bits near the page borders must agree,
 * so a failure names the step that caused it. A second test puts a single mark far out and watches
 * how many pages are held as the set is cut back.
 */
#include "hexeditor/document/change_marks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace quorvane {
namespace {

constexpr std::int32_t kPage = ChangeMarks::kPageBits;

// Random sets, cuts, clears and range restores against a plain growable bit
// vector, with positions crowded around page borders where the paging could
// go wrong. A range's set bits, read before a random change and restored
// after it, must give the range back as it was.
TEST(ChangeMarksTest, BehavesLikeAGrowableBitVector)
{
    // The fixed seed and plain remainders make every run take the same steps, so a reported step
    // number can be reproduced.
    std::mt19937 random(7);
    const std::int32_t hotSpots[] = {0, 1, kPage - 1, kPage, kPage + 1, 3 * kPage - 1, 3 * kPage, 5 * kPage + 17};
    auto position = [&] {
        const std::int32_t base = hotSpots[random() % std::size(hotSpots)];
        // Moves the spot by -2 to +2 and clamps at 0, so kPage - 1 yields kPage - 3 to kPage + 1,
        // both sides of the border.
        return std::max(0, base + static_cast<std::int32_t>(random() % 5) - 2);
    };
    ChangeMarks marks;
    std::vector<bool> model;
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = random() % 100;
        if (op < 70) {
            const std::int32_t pos = position();
            marks.Set(pos);
            if (static_cast<std::size_t>(pos) >= model.size())
                model.resize(static_cast<std::size_t>(pos) + 1, false);
            model[static_cast<std::size_t>(pos)] = true;
        } else if (op < 88) {
            const std::int32_t count = position();
            marks.CutTo(count);
            // A cut at or beyond the end must leave the size alone, so the model only ever shrinks
            // here.
            if (model.size() > static_cast<std::size_t>(count))
                model.resize(static_cast<std::size_t>(count));
        } else if (op < 98) {
            std::int32_t from = position();
            std::int32_t to = position();
            if (from > to)
                std::swap(from, to);
            const std::vector<std::int32_t> kept = marks.SetIn(from, to);
            std::vector<std::int32_t> expected;
            for (std::int32_t pos = from; pos < to && static_cast<std::size_t>(pos) < model.size(); ++pos) {
                if (model[static_cast<std::size_t>(pos)])
                    expected.push_back(pos);
            }
            ASSERT_EQ(kept, expected) << "step " << step;
            // Something else happens to the range, then it is put back.
            const std::int32_t touched = from + static_cast<std::int32_t>(random() % 4);
            // The touched position may lie at or past the end of the range, and always does when
            // from equals to. Such a mark must survive the restore.
            marks.Set(touched);
            if (static_cast<std::size_t>(touched) >= model.size())
                model.resize(static_cast<std::size_t>(touched) + 1, false);
            model[static_cast<std::size_t>(touched)] = true;
            marks.RestoreIn(from, to, kept);
            // Only bits are cleared: size gained by the touched mark stays, even if the restore
            // takes that mark away.
            for (std::int32_t pos = from; pos < to && static_cast<std::size_t>(pos) < model.size(); ++pos)
                model[static_cast<std::size_t>(pos)] = false;
            for (const std::int32_t pos : kept)
                model[static_cast<std::size_t>(pos)] = true;
        } else {
            marks.Clear();
            model.clear();
        }
        ASSERT_EQ(marks.Size(), static_cast<std::int32_t>(model.size())) << "step " << step;
        for (const std::int32_t spot : hotSpots) {
            // Reaches one position further than the random offsets do, and past the end, where
            // Test must answer false.
            for (std::int32_t pos = std::max(0, spot - 3); pos <= spot + 3; ++pos) {
                const bool expected = static_cast<std::size_t>(pos) < model.size() && model[static_cast<std::size_t>(pos)];
                ASSERT_EQ(marks.Test(pos), expected) << "step " << step << " pos " << pos;
            }
        }
    }
}

TEST(ChangeMarksTest, OneMarkFarOutHoldsOnePage)
{
    ChangeMarks marks;
    const std::int32_t last = 1536 * 1024 * 1024 - 1;
    marks.Set(last);
    EXPECT_EQ(marks.Size(), last + 1);
    EXPECT_EQ(marks.PageCount(), 1u);
    EXPECT_TRUE(marks.Test(last));
    EXPECT_FALSE(marks.Test(0));
    EXPECT_FALSE(marks.Test(-1));
    // The cut falls inside the last page, so the page stays although its only mark is gone.
    marks.CutTo(last);
    EXPECT_EQ(marks.PageCount(), 1u);
    EXPECT_FALSE(marks.Test(last));
    marks.CutTo(kPage);
    EXPECT_EQ(marks.PageCount(), 0u);
}

} // namespace
} // namespace quorvane
