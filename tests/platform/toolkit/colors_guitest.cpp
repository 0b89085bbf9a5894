/*
 * Checks colour values and the set of colours attached to a grid. A value keeps red in its lowest
 * byte, so 0xA8FFFF reads as red 0xFF, green 0xFF, blue 0xA8; system colours such as 0x80000005
 * are stored as they are and looked up in a palette when resolved. The fixture shows a real grid
 * and counts the paints of its viewport, which tells whether a setter caused a repaint. Column
 * colours also carry an inverse that has to follow them.
 */
#include "platform/toolkit/colors.h"

#include <QPalette>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/toolkit/custom_grid.h"
#include "support/paint_counter.h"

namespace quorvane {
namespace {

TEST(ColorValueTest, InvertColorWorksOnTheStoredValue)
{
    EXPECT_EQ(InvertColor(0xFF0000), 0x00FFFFu);
    EXPECT_EQ(InvertColor(clNavy), MakeColor(0xFF, 0xFF, 0x7F));
    // The value 0x80000005 keeps its low 24 bits, 0x000005, and these flip to 0xFFFFFA; the system
    // flag is lost on the way.
    EXPECT_EQ(InvertColor(clWindow), 0xFFFFFAu) << "a system colour is not resolved first";
}

TEST(ColorValueTest, PlainAndSystemColoursResolve)
{
    QPalette palette;
    // Odd, distinct numbers, so a match can come from this palette's entry and not from a default
    // colour.
    palette.setColor(QPalette::Active, QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(4, 5, 6));
    EXPECT_EQ(ColorToRGB(0xA8FFFF, palette), QColor(0xFF, 0xFF, 0xA8));
    EXPECT_EQ(ColorToRGB(clMaroon, palette), QColor(0x80, 0, 0));
    EXPECT_EQ(ColorToRGB(clWindow, palette), QColor(1, 2, 3));
    EXPECT_EQ(ColorToRGB(clWindowText, palette), QColor(4, 5, 6));
}

class ColorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.resize(100, 50);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // Lets the paints caused by showing the window pass before a test starts counting.
        paints.Settle();
    }
    TCustomGrid grid;
    // Built on the grid above, so the declaration order of these members matters.
    TColors colors{&grid};
    test::PaintCounter paints{grid.viewport()};
};

TEST_F(ColorsTest, InitialValues)
{
    EXPECT_EQ(colors.Offset(), clBlack);
    EXPECT_EQ(colors.OddColumn(), 0xFF0000u);
    EXPECT_EQ(colors.OddColumnInverse(), 0x00FFFFu);
    EXPECT_EQ(colors.EvenColumn(), 0x800000u);
    EXPECT_EQ(colors.EvenColumnInverse(), InvertColor(0x800000));
    EXPECT_EQ(colors.PositionBackground(), 0x000080u);
    EXPECT_EQ(colors.CursorFrame(), 0x800000u);
    EXPECT_EQ(colors.Background(), 0x80000005u);
    EXPECT_EQ(colors.ChangedText(), 0x000080u);
    EXPECT_EQ(colors.PositionText(), 0xFFFFFFu);
    EXPECT_EQ(colors.ChangedBackground(), 0xA8FFFFu);
}

TEST_F(ColorsTest, EveryColourRepaintsOnlyWhenItChanges)
{
    struct Setter {
        const char *name;
        void (TColors::*set)(TColor);
        TColor (TColors::*get)() const;
    };
    // Members are reached through pointers so that one loop can treat the colours alike. The
    // inverses are absent, being derived from the column colours.
    const Setter setters[] = {
        {"Background", &TColors::SetBackground, &TColors::Background},
        {"PositionBackground", &TColors::SetPositionBackground, &TColors::PositionBackground},
        {"PositionText", &TColors::SetPositionText, &TColors::PositionText},
        {"ChangedBackground", &TColors::SetChangedBackground, &TColors::ChangedBackground},
        {"ChangedText", &TColors::SetChangedText, &TColors::ChangedText},
        {"CursorFrame", &TColors::SetCursorFrame, &TColors::CursorFrame},
        {"Offset", &TColors::SetOffset, &TColors::Offset},
        {"OddColumn", &TColors::SetOddColumn, &TColors::OddColumn},
        {"EvenColumn", &TColors::SetEvenColumn, &TColors::EvenColumn},
    };
    for (const Setter &s : setters) {
        // Clears what the previous row painted. The test value 0x123456 must differ from the
        // initial colours, or the second set would count as no change.
        paints.Settle();
        (colors.*s.set)((colors.*s.get)());
        EXPECT_EQ(paints.Flush(), 0) << s.name << ": same value";
        (colors.*s.set)(0x123456);
        EXPECT_EQ((colors.*s.get)(), 0x123456u) << s.name;
        EXPECT_EQ(paints.Flush(), 1) << s.name << ": new value";
    }
}

TEST_F(ColorsTest, BackgroundIsTheControlColourAndRepaintsAtOnce)
{
    colors.SetBackground(clYellow);
    EXPECT_EQ(grid.Color(), clYellow);
    // The count is read without a Flush, so a repaint that was merely queued would fail here.
    EXPECT_EQ(paints.count, 1) << "painted before the setter returned";
}

TEST_F(ColorsTest, ColumnColoursKeepTheirInverse)
{
    // This is already the initial value, so the inverse has to be right even if the setter finds
    // nothing to change.
    colors.SetOddColumn(0xFF0000);
    EXPECT_EQ(colors.OddColumnInverse(), 0x00FFFFu);
    colors.SetEvenColumn(0x800000);
    EXPECT_EQ(colors.EvenColumnInverse(), MakeColor(0xFF, 0xFF, 0x7F));
    colors.SetEvenColumn(clWhite);
    EXPECT_EQ(colors.EvenColumnInverse(), clBlack);
}

} // namespace
} // namespace quorvane
