// Small desktop manners that leave the layout as it is: full texts in the
// status panels' tooltips, Save proposing the open file, a splitter that
// cannot hide the command row.

#include "platform/toolkit/status_bar.h"
#include "shell/window/window_fixture.h"

#include "hexeditor/control/hex_editor.h"

#include <QSplitter>

namespace quorvane::testing {
namespace {

class MannersTest : public WindowTest {};

// The tooltips must carry the whole text whatever the panel's width, so both the long path and the
// selection text are compared in full.
TEST_F(MannersTest, StatusPanelsShowTheirFullTextAsTooltip)
{
    const QString path = WriteFile("phone-dump-from-the-service-desk-with-a-rather-long-name-that-no-panel-holds.bin",
                                   ImageBuilder(64).Plant(8, 251, {1, 2, 3, 4, 5, 6, 7, 8, 9}).Bytes());
    ASSERT_TRUE(form->OpenFile(path));
    EXPECT_EQ(form->Status->PanelToolTip(0), path);
    EXPECT_EQ(form->Status->PanelToolTip(1), "64bytes");

    form->He->SetSelStart(12);
    form->He->SetSelEnd(20);
    // Calls the mouse-up handler directly, once both ends of the selection are set. Both ends
    // count: 12 to 20 is 20 - 12 + 1 = 9 bytes, shown as 0x0009.
    form->HeMouseUp();
    EXPECT_EQ(form->Status->PanelText(3), "Sel. 0x0009 bytes");
    EXPECT_EQ(form->Status->PanelToolTip(3), "Sel. 0x0009 bytes");
    EXPECT_LT(form->Status->PanelWidth(3), form->Status->fontMetrics().horizontalAdvance("Sel. 0x0009 bytes"))
        << "the panel cuts the text, so the tooltip is the only place it shows in full";
}

TEST_F(MannersTest, SaveProposesTheOpenFilesNameAndFolder)
{
    form->SpeedButton3Click();
    // Stops the test if no request was recorded, since back() on an empty vector is undefined.
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests.back().initialFileName, "") << "nothing open yet";

    const QString first = WriteFile("first.bin", ImageBuilder(32).Bytes());
    const QString second = WriteFile("second.bin", ImageBuilder(32).Bytes());
    ASSERT_TRUE(form->OpenFile(first));
    form->SpeedButton3Click();
    EXPECT_EQ(dialogs.requests.back().initialFileName, first);

    // Saved under another name, then another file opened: the open one counts.
    dialogs.Choose(Path("copy.bin"));
    // Two clicks are needed. The first one's request is made before copy.bin is chosen, so only
    // the second can propose the new name.
    form->SpeedButton3Click();
    form->SpeedButton3Click();
    EXPECT_EQ(dialogs.requests.back().initialFileName, Path("copy.bin"));
    ASSERT_TRUE(form->OpenFile(second));
    form->SpeedButton3Click();
    EXPECT_EQ(dialogs.requests.back().initialFileName, second);

    // A failed Open proposes what was open before.
    EXPECT_FALSE(form->OpenFile(Path("missing.bin")));
    form->SpeedButton3Click();
    EXPECT_EQ(dialogs.requests.back().initialFileName, second);
}

// Asks the splitter for a height of 0 on each side in turn, which would collapse a panel that
// QSplitter may collapse. Each panel must stop at its smallest height instead.
TEST_F(MannersTest, TheSplitterCannotHideTheCommandRowOrTheEditor)
{
    const int total = form->Panel1->height() + form->Panel2->height();
    form->Splitter1->setSizes({0, total});
    QCoreApplication::processEvents();
    // QRect::bottom() is y + height - 1, hence the + 1. With the button at 183 and 28 high the row
    // ends at 211, so the panel may be 211 to 213 high.
    const int commandRowBottom = form->SpeedButton2->geometry().bottom() + 1;
    EXPECT_GE(form->Panel1->height(), commandRowBottom);
    EXPECT_LE(form->Panel1->height(), commandRowBottom + 2);
    for (QWidget *button : {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3, form->SpeedButton4})
        EXPECT_LE(button->geometry().bottom(), form->Panel1->height()) << button->objectName().toStdString();

    form->Splitter1->setSizes({total, 0});
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Panel2->height(), 30);
}

} // namespace
} // namespace quorvane::testing
