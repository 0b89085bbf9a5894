/*
 * Pins the main window's starting look and settings against literal values, then checks how the
 * layout reacts to a new window size and a moved splitter. The tests read the widgets directly
 * through the form that the fixture provides. Where many values are alike they sit in a local Case
 * table, and the name or index streamed after a check tells which row failed. The heights depend
 * on each other: 217 for the top panel, 3 for the splitter handle, 255 for the editor panel and 19
 * for the status bar make up the window's 494, so a change to one moves others.
 */
#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/status_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSplitter>

namespace quorvane::testing {
namespace {

using LayoutTest = WindowTest;

TEST_F(LayoutTest, WindowHasItsCaptionSizeAndFont)
{
    EXPECT_EQ(form->windowTitle(), "Quorvane version 0.03  by Telmiro");
    EXPECT_EQ(form->size(), QSize(527, 494));
    // pixelSize() gives -1 for a font set in points, so this also holds the font to a pixel size.
    // The family below is the one asked for, not the one the system found, so the check passes
    // where that font is not installed.
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_EQ(form->font().families().value(0), "MS Sans Serif");
}

// Each rectangle is relative to the widget's own parent, not to the window. The editor's (1, 1)
// lies inside Panel2 and leaves one pixel free on each side: 527 - 2 = 525 wide and 255 - 2 = 253
// high.
TEST_F(LayoutTest, ControlsSitWhereTheLayoutPutsThem)
{
    struct Case {
        const char *name;
        QWidget *widget;
        QRect expected;
    };
    const Case cases[] = {
        {"Panel1", form->Panel1, QRect(0, 0, 527, 217)},
        {"Memo1", form->Memo1, QRect(1, 1, 525, 168)},
        {"Bar1", form->Bar1, QRect(1, 169, 525, 8)},
        {"SpeedButton2", form->SpeedButton2, QRect(8, 183, 70, 28)},
        {"SpeedButton3", form->SpeedButton3, QRect(88, 183, 70, 28)},
        {"SpeedButton4", form->SpeedButton4, QRect(200, 183, 70, 28)},
        {"Edit1", form->Edit1, QRect(400, 185, 49, 24)},
        {"SpeedButton1", form->SpeedButton1, QRect(456, 183, 41, 28)},
        {"Panel2", form->Panel2, QRect(0, 220, 527, 255)},
        {"He", form->He, QRect(1, 1, 525, 253)},
        {"Status", form->Status, QRect(0, 475, 527, 19)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.widget->geometry(), c.expected) << c.name;
    EXPECT_EQ(form->Label1->pos(), QPoint(344, 192));
    EXPECT_EQ(form->Splitter1->handleWidth(), 3);
}

TEST_F(LayoutTest, ControlsHaveTheirSettings)
{
    EXPECT_EQ(form->SpeedButton2->text(), "Open");
    EXPECT_EQ(form->SpeedButton3->text(), "Save");
    EXPECT_EQ(form->SpeedButton4->text(), "Extract");
    // The blanks at both ends and the double one inside belong to the text; the comparison is
    // exact, so trimming a tooltip fails here.
    EXPECT_EQ(form->SpeedButton4->toolTip(), " Extract to TXT file for  Varsolen ");
    EXPECT_TRUE(form->SpeedButton1->text().isEmpty());
    EXPECT_EQ(form->SpeedButton1->toolTip(), " Decimal ");
    EXPECT_EQ(form->SpeedButton1->iconSize(), QSize(23, 23));
    EXPECT_EQ(form->SpeedButton2->iconSize(), QSize(16, 16));
    for (QToolButton *button : {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3, form->SpeedButton4})
        EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(form->Label1->text(), "Find Field");

    EXPECT_EQ(form->Edit1->text(), "1");
    EXPECT_EQ(form->Edit1->maxLength(), 4);
    EXPECT_EQ(form->Edit1->toolTip(), " Decimal ");
    // The casts give both entries one type. The memo and the edit line are different classes, and
    // a braced list of mixed pointer types does not compile in a range-for.
    for (QWidget *w : {static_cast<QWidget *>(form->Memo1), static_cast<QWidget *>(form->Edit1)}) {
        EXPECT_EQ(w->font().families().value(0), "Courier New");
        EXPECT_TRUE(w->font().bold());
        EXPECT_EQ(w->font().pixelSize(), 13);
    }

    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(form->Memo1->isReadOnly());
    EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    EXPECT_EQ(form->Bar1->minimum(), 0);
    EXPECT_EQ(form->Bar1->maximum(), 17000);
    EXPECT_EQ(form->Bar1->value(), 0);
}

TEST_F(LayoutTest, StatusBarStartsWithItsFourPanels)
{
    struct Case {
        int width;
        QString text;
    };
    const Case cases[] = {{230, "File:"}, {80, "Size"}, {100, ""}, {50, ""}};
    // An ASSERT, not an EXPECT: with another number of panels the test ends here, before the loop
    // asks for panels by index.
    ASSERT_EQ(form->Status->PanelCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form->Status->PanelWidth(i), cases[i].width) << i;
        EXPECT_EQ(form->Status->PanelText(i), cases[i].text) << i;
    }
}

TEST_F(LayoutTest, DialogsHaveTheirFiltersExtensionsAndQuestions)
{
    struct Case {
        const char *name;
        // Held by reference, so the checks below read the form's own dialogs. The overwrite
        // question is read from the request a dialog builds, the other settings from the dialog
        // itself.
        const FileDialog &dialog;
        FileDialogMode mode;
        QString filter;
        QString defaultExt;
        bool overwritePrompt;
    };
    const Case cases[] = {
        {"Open", form->Open, FileDialogMode::Open, "BIN Files|*.bin|ALL Files|*.*", "", false},
        {"Save", form->Save, FileDialogMode::Save, "BIN Files|*.bin|ALL Files|*.*", "bin", true},
        {"SaveDialog1", form->SaveDialog1, FileDialogMode::Save, "TXT files|*.txt", "TXT", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.dialog.Mode(), c.mode) << c.name;
        EXPECT_EQ(c.dialog.Filter, c.filter) << c.name;
        EXPECT_EQ(c.dialog.DefaultExt, c.defaultExt) << c.name;
        EXPECT_EQ(c.dialog.Request().overwritePrompt, c.overwritePrompt) << c.name;
    }
}

TEST_F(LayoutTest, TheEditorHasTheWindowsSettingsAndColours)
{
    THexEditor &he = *form->He;
    EXPECT_EQ(he.BytesPerLine(), 16);
    EXPECT_EQ(he.BytesPerColumn(), 1);
    EXPECT_EQ(he.OffsetDisplay(), odHex);
    EXPECT_EQ(he.OffsetSeparator(), ':');
    EXPECT_EQ(he.Translation(), ttAnsi);
    EXPECT_EQ(he.BackupExtension(), ".bak");
    EXPECT_TRUE(he.FocusFrame());
    // The pointer shape is asked of the viewport, the child widget that covers the scroll area's
    // contents and lies under the mouse there.
    EXPECT_EQ(he.viewport()->cursor().shape(), Qt::IBeamCursor);
    // The editor has a font of its own, 16 pixels high, and must not fall back to the window's 11
    // pixel one.
    EXPECT_EQ(he.font().families().value(0), "Courier");
    EXPECT_EQ(he.font().pixelSize(), 16);
    struct Case {
        const char *name;
        TColor actual;
        TColor expected;
    };
    const TColors &colors = he.Colors();
    const Case cases[] = {
        {"Background", colors.Background(), clWindow},
        {"PositionBackground", colors.PositionBackground(), clMaroon},
        {"PositionText", colors.PositionText(), clWhite},
        {"ChangedBackground", colors.ChangedBackground(), 11075583},
        {"ChangedText", colors.ChangedText(), clMaroon},
        {"CursorFrame", colors.CursorFrame(), clNavy},
        {"Offset", colors.Offset(), clBlack},
        {"OddColumn", colors.OddColumn(), clNavy},
        {"EvenColumn", colors.EvenColumn(), clNavy},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

// All the extra height goes to the editor's panel: 700 - 220 - 19 = 461, less a one pixel border
// above and below gives the editor 459. The top panel stays 217 high and only widens, and the
// buttons do not move with the right edge.
TEST_F(LayoutTest, ResizingKeepsTheTopRowAndGivesTheRestToTheEditor)
{
    form->resize(800, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Panel1->geometry(), QRect(0, 0, 800, 217));
    EXPECT_EQ(form->Memo1->geometry(), QRect(1, 1, 798, 168));
    EXPECT_EQ(form->Bar1->geometry(), QRect(1, 169, 798, 8));
    EXPECT_EQ(form->SpeedButton1->pos(), QPoint(456, 183));
    EXPECT_EQ(form->Panel2->geometry(), QRect(0, 220, 800, 700 - 220 - 19));
    EXPECT_EQ(form->He->geometry(), QRect(1, 1, 798, 700 - 220 - 19 - 2));
    EXPECT_EQ(form->Status->geometry(), QRect(0, 681, 800, 19));
}

TEST_F(LayoutTest, DraggingTheSplitterMovesTheBorderBetweenThePanels)
{
    // 300 + 172 = 472, the same sum as the starting 217 + 255, so the splitter can take both sizes
    // as given. With another sum QSplitter would share out the difference and the exact heights
    // below would not hold. The second panel then starts after the 3 pixel handle, at 303.
    form->Splitter1->setSizes({300, 172});
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Panel1->height(), 300);
    EXPECT_EQ(form->Panel2->y(), 303);
    // The memo and the bar keep their heights; only the panel grew.
    EXPECT_EQ(form->Memo1->height(), 168);
    EXPECT_EQ(form->Bar1->height(), 8);
}

} // namespace
} // namespace quorvane::testing
