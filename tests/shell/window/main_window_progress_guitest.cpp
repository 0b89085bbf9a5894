// A long open on the window: the bar moves, the window paints while the
// bytes are copied, Esc stops the open and the previous document stays.
// Esc stops a long search the same way.

#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/status_bar.h"
#include "shell/window/main_window_find_dialog.h"
#include "shell/window/main_window_progress.h"
#include "support/paint_counter.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <filesystem>

namespace quorvane::testing {
namespace {

class WindowProgressTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_small = WriteFile("small.bin", ImageBuilder(4096).Plant(0x100, 31, {0x10}).Bytes());
        OpenThroughButton(m_small);
        ASSERT_TRUE(dialogs.messages.empty());
        // Sparse: past the threshold without taking room to write it.
        m_large = Path("large.bin");
        WriteFile("large.bin", std::string("\x04\x00\x40\x00\x01", 5));
        std::filesystem::resize_file(m_large.toStdString(), kLongOperationBytes + (std::uintmax_t{36} << 20));
    }
    QString m_small;
    QString m_large;
};

TEST_F(WindowProgressTest, EscDuringALongOpenKeepsThePreviousDocument)
{
    bool busy = false;
    int bar = 0;
    QTimer::singleShot(0, form.get(), [&] {
        busy = form->He->Document().Busy();
        bar = form->Bar1->value();
        QTest::keyClick(form->He, Qt::Key_Escape);
    });
    OpenThroughButton(m_large);
    EXPECT_TRUE(busy);
    EXPECT_GE(bar, 0);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(form->He->GetDataSize(), 4096);
    EXPECT_EQ(form->Image().ImageSize(), 4096);
    EXPECT_EQ(form->Status->PanelText(0), m_small);
    EXPECT_EQ(form->Bar1->value(), 0);
    EXPECT_FALSE(form->He->Document().Busy());

    // Input flows again afterwards, and the same file opens when let be.
    OpenThroughButton(m_large);
    EXPECT_EQ(form->He->GetDataSize(), kLongOperationBytes + (std::int64_t{36} << 20));
    EXPECT_EQ(form->Status->PanelText(0), m_large);
    EXPECT_EQ(form->Bar1->value(), 0);
}

TEST_F(WindowProgressTest, WindowPaintsAndTheBarMovesWhileALongOpenRuns)
{
    test::PaintCounter paints(form->He->viewport());
    std::vector<int> barValues;
    bool paintedWhileBusy = false;
    // A timer that fires during the open asks for a repaint; a later one
    // sees that it arrived before the open ended.
    QTimer::singleShot(0, form.get(), [&] {
        paints.Reset();
        form->He->viewport()->update();
        QTimer::singleShot(0, form.get(), [&] { paintedWhileBusy = paints.count > 0 && form->He->Document().Busy(); });
    });
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { barValues.push_back(form->Bar1->value()); });
    ticker.start(0);
    OpenThroughButton(m_large);
    ticker.stop();
    EXPECT_TRUE(paintedWhileBusy);
    EXPECT_TRUE(std::is_sorted(barValues.begin(), barValues.end()));
    EXPECT_GT(std::count_if(barValues.begin(), barValues.end(), [](int v) { return v > 0 && v < 17000; }), 0);
    EXPECT_EQ(form->Bar1->value(), 0);
    // No box: the memo says that field searches cover the image's first bytes.
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(form->Memo1->toPlainText().contains("cover only its first 5,000,004 bytes"));
    EXPECT_EQ(form->He->GetDataSize(), kLongOperationBytes + (std::int64_t{36} << 20));
}

TEST_F(WindowProgressTest, EscStopsALongSearchAndAFullOneSaysNotFound)
{
    OpenThroughButton(m_large);
    ASSERT_EQ(form->He->GetDataSize(), kLongOperationBytes + (std::int64_t{36} << 20));
    form->He->SetSelStart(0x10);
    form->FindCommand();
    form->FindBox()->Pattern->setText(QStringLiteral("DE AD BE EF"));

    bool busy = false;
    QTimer::singleShot(0, form.get(), [&] {
        busy = form->Bar1->value() > 0;
        QTest::keyClick(form->He, Qt::Key_Escape);
    });
    form->FindAgain(SearchDirection::Forward);
    EXPECT_TRUE(busy);
    EXPECT_EQ(form->FindBox()->Note(), QStringLiteral("Search stopped."));
    EXPECT_EQ(dialogs.beeps, 0);
    EXPECT_EQ(form->He->GetCursorPos(), 0x10);
    EXPECT_EQ(form->Bar1->value(), 0);

    // Searched to the end and round to the cursor: nothing there.
    form->FindAgain(SearchDirection::Forward);
    EXPECT_EQ(form->FindBox()->Note(), QStringLiteral("Not found"));
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(form->Bar1->value(), 0);
}

} // namespace
} // namespace quorvane::testing
