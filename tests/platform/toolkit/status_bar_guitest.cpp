/*
 * Checks that status bar panels keep fixed widths and full texts, let their text be selected with
 * the mouse without moving the keyboard focus, and reject an index outside the panels.
 */
#include "platform/toolkit/status_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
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
    // The two panels need 280 of the bar's 600 pixels; the room left over must not widen them
    // either.
    EXPECT_EQ(bar.PanelWidth(0), 230);
    EXPECT_EQ(bar.PanelWidth(1), 50);
}

TEST(StatusBar, APanelsTextCanBeSelectedWithoutTakingTheFocus)
{
    QWidget window;
    auto *typing = new QLineEdit(&window);
    auto *bar = new StatusBar(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(typing);
    layout->addWidget(bar);
    bar->AddPanel(120, "ADR 0x1238");
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Focus is set before the click, so that finding it still here afterwards proves the click did
    // not take it. hasFocus needs an active window, hence the wait above.
    typing->setFocus();

    auto *panel = bar->findChild<QLabel *>();
    ASSERT_NE(panel, nullptr);
    // A double click on the number selects it, for copying.
    const QPoint number(panel->contentsRect().left() + panel->fontMetrics().horizontalAdvance("ADR 0x1"),
                        panel->height() / 2);
    // The point lies just behind "0x1", inside the number, so the word selection takes "0x1238"
    // and leaves "ADR" out.
    QTest::mouseDClick(panel, Qt::LeftButton, {}, number);
    EXPECT_EQ(panel->selectedText(), "0x1238");
    EXPECT_TRUE(typing->hasFocus());
}

TEST(StatusBar, AnIndexOutsideThePanelsIsAnError)
{
    StatusBar bar;
    bar.AddPanel(80);
    // With one panel only index 0 is valid: 1 is the first index past the end and -1 the first
    // below the start.
    EXPECT_THROW(bar.SetPanelText(1, "x"), std::out_of_range);
    EXPECT_THROW((void)bar.PanelText(-1), std::out_of_range);
}

} // namespace
} // namespace quorvane
