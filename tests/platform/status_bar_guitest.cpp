#include "platform/status_bar.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace quorvane {
namespace {

TEST(StatusBar, PanelsKeepTheirWidthsAndTexts)
{
    StatusBar bar;
    bar.AddPanel(230, "File:");
    bar.AddPanel(50);
    ASSERT_EQ(bar.PanelCount(), 2);
    EXPECT_EQ(bar.PanelText(0), "File:");
    EXPECT_EQ(bar.PanelText(1), "");

    // A text far wider than its panel is kept whole but shown cut off: the
    // panel does not grow.
    bar.SetPanelText(1, "Sel. 0x0001 bytes and a good deal more");
    bar.resize(600, 19);
    bar.show();
    EXPECT_EQ(bar.PanelText(1), "Sel. 0x0001 bytes and a good deal more");
    EXPECT_EQ(bar.PanelWidth(0), 230);
    EXPECT_EQ(bar.PanelWidth(1), 50);
}

TEST(StatusBar, AnIndexOutsideThePanelsIsAnError)
{
    StatusBar bar;
    bar.AddPanel(80);
    EXPECT_THROW(bar.SetPanelText(1, "x"), std::out_of_range);
    EXPECT_THROW((void)bar.PanelText(-1), std::out_of_range);
}

} // namespace
} // namespace quorvane
