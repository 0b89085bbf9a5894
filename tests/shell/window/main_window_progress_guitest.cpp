// A large open on the window shows the file at once, paints and takes
// input while its copy fills behind the view, with no bar to wait for. Esc
// stops a long search.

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

TEST_F(WindowProgressTest, ALargeOpenShowsAtOnceTakesInputAndFillsBehindTheView)
{
    const std::int64_t size = kLongOperationBytes + (std::int64_t{36} << 20);
    test::PaintCounter paints(form->He->viewport());
    std::vector<int> barValues;
    QObject::connect(form->Bar1, &QProgressBar::valueChanged, [&](int v) { barValues.push_back(v); });
    OpenThroughButton(m_large);
    // Nothing to wait for: no bar, no hourglass, no input held.
    const DocumentStore &document = form->He->Document();
    EXPECT_FALSE(document.Busy());
    ASSERT_TRUE(document.Filling());
    EXPECT_EQ(form->He->GetDataSize(), size);
    EXPECT_EQ(form->Status->PanelText(0), m_large);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(form->Memo1->toPlainText().contains("cover only its first 5,000,004 bytes"));
    // The last byte, far beyond the copy, is reached and shown at once.
    QTest::keyClick(form->He, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form->He->GetCursorPos(), size - 1);
    paints.Reset();
    form->He->viewport()->update();
    EXPECT_GT(paints.Flush(), 0);
    EXPECT_TRUE(document.Filling());

    // The rest is copied between events.
    for (int events = 0; events < 10000 && document.Filling(); ++events)
        QCoreApplication::processEvents();
    EXPECT_FALSE(document.Filling());
    EXPECT_FALSE(document.FillFailed());
    EXPECT_TRUE(std::all_of(barValues.begin(), barValues.end(), [](int v) { return v == 0; }));
    EXPECT_TRUE(dialogs.messages.empty());
}

// The first edit goes only into a whole document (a kill then leaves it
// to be offered back): it waits for the rest of the copy, with the bar
// moving and the hourglass up as for a long open.
TEST_F(WindowProgressTest, TheFirstEditWhileTheCopyFillsWaitsForItWithTheBarMoving)
{
    OpenThroughButton(m_large);
    const DocumentStore &document = form->He->Document();
    ASSERT_TRUE(document.Filling());
    std::vector<int> barValues;
    QObject::connect(form->Bar1, &QProgressBar::valueChanged, [&](int v) { barValues.push_back(v); });
    Qt::CursorShape shapeWhileWaiting = Qt::ArrowCursor;
    QObject::connect(form->Bar1, &QProgressBar::valueChanged,
                     [&] { shapeWhileWaiting = form->He->viewport()->cursor().shape(); });
    form->He->setFocus();
    QTest::keyClicks(form->He, QStringLiteral("7"));
    EXPECT_FALSE(document.Filling());
    EXPECT_TRUE(form->He->Modified());
    EXPECT_EQ(form->He->Document().ReadByte(0) >> 4, 7);
    EXPECT_TRUE(std::any_of(barValues.begin(), barValues.end(), [](int v) { return v > 0; }));
    EXPECT_EQ(shapeWhileWaiting, Qt::WaitCursor);
    EXPECT_EQ(form->Bar1->value(), 0);
    EXPECT_NE(form->He->viewport()->cursor().shape(), Qt::WaitCursor);
}

TEST_F(WindowProgressTest, AFileChangedOnDiskWhileItsCopyFillsIsSaidAndDropped)
{
    OpenThroughButton(m_large);
    ASSERT_TRUE(form->He->Document().Filling());
    std::filesystem::resize_file(m_large.toStdString(), 1 << 20);
    for (int events = 0; events < 10000 && dialogs.messages.empty(); ++events)
        QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(dialogs.messages[0].text.section('\n', 0, 0), "Cannot open file " + m_large);
    EXPECT_TRUE(dialogs.messages[0].text.contains("changed while it was read"));
    // Nothing of either version stays: an empty document, no image.
    EXPECT_EQ(form->He->GetDataSize(), 0);
    EXPECT_FALSE(form->He->Document().FillFailed());
    EXPECT_EQ(form->Image().ImageSize(), 0);
    EXPECT_EQ(form->Status->PanelText(0), "File:");
    EXPECT_EQ(form->Status->PanelText(1), "Size");
    // The window goes on: the file as it is now opens.
    OpenThroughButton(m_large);
    EXPECT_EQ(form->He->GetDataSize(), 1 << 20);
    EXPECT_EQ(dialogs.messages.size(), 1u);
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
