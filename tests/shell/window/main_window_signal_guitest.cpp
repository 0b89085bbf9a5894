// A termination signal's close of the window (CloseForSignal) at the moments
// that used to swallow it: an open still filling closes and leaves nothing,
// a long search stops, the unsaved-changes question ends as Cancel, and the
// edits are kept.

#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "hexeditor/document/recovery.h"
#include "platform/posix/document_folder.h"
#include "platform/toolkit/status_bar.h"
#include "shell/window/main_window_find_dialog.h"
#include "shell/window/main_window_progress.h"
#include "support/scoped_env.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <filesystem>

namespace quorvane::testing {
namespace {

constexpr std::int64_t kLargeSize = kLongOperationBytes + (std::int64_t{16} << 20);

class WindowSignalTest : public WindowTest {
protected:
    void SetUp() override
    {
        // Leftovers of other tests in this program are not counted here.
        m_env.Set("XDG_STATE_HOME", m_dir.path().toStdString());
        WindowTest::SetUp();
        m_small = WriteFile("small.bin", ImageBuilder(4096).Bytes());
        OpenThroughButton(m_small);
        ASSERT_EQ(form->He->GetDataSize(), 4096);
        // Sparse: past the threshold without taking room to write it.
        m_large = WriteFile("large.bin", std::string(1, '\0'));
        std::filesystem::resize_file(m_large.toStdString(), static_cast<std::uintmax_t>(kLargeSize));
    }
    // A long open, or a long search past its first step.
    [[nodiscard]] bool UnderWay() const { return form->He->Document().Busy() || form->Bar1->value() > 0; }
    // Calls CloseForSignal from inside the next long operation.
    void SignalDuringTheNextOperation()
    {
        QTimer::singleShot(0, form.get(), [this] {
            m_busy = UnderWay();
            form->CloseForSignal();
        });
    }

    ScopedEnv m_env;
    QString m_small;
    QString m_large;
    bool m_busy = false;
};

TEST_F(WindowSignalTest, ASignalDuringTheFillClosesTheWindowAndLeavesNothingToOffer)
{
    OpenThroughButton(m_large);
    ASSERT_TRUE(form->He->Document().Filling());
    form->CloseForSignal();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(dialogs.dismissals, 1);
    EXPECT_TRUE(dialogs.messages.empty());
    // Unmodified, so nothing is kept: neither the document being filled
    // nor the one it replaced.
    form.reset();
    EXPECT_TRUE(CollectLeftovers(DocumentFolder::Locate()).empty());
}

TEST_F(WindowSignalTest, ALongSearchStopsAndTheWindowCloses)
{
    OpenThroughButton(m_large);
    ASSERT_EQ(form->He->GetDataSize(), kLargeSize);
    form->FindCommand();
    form->FindBox()->Pattern->setText(QStringLiteral("DE AD BE EF"));
    SignalDuringTheNextOperation();
    form->FindAgain(SearchDirection::Forward);
    EXPECT_TRUE(m_busy);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->FindBox()->Note(), QStringLiteral("Search stopped."));
    EXPECT_EQ(dialogs.beeps, 0);
}

TEST_F(WindowSignalTest, TheUnsavedChangesQuestionEndsAsCancelAndTheEditsAreKept)
{
    form->He->SetSelStart(0);
    QTest::keyClicks(form->He, "a");
    ASSERT_TRUE(form->He->Modified());
    dialogs.QueueAnswer(Answer::Discard);
    dialogs.whileAsking = [this] { form->CloseForSignal(); };
    // The user's close asks; the signal comes before the answer.
    form->close();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions.front().text, QStringLiteral("Save changes to small.bin?"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(dialogs.PendingAnswers(), 1u);

    form.reset();
    const std::vector<Leftover> leftovers = CollectLeftovers(DocumentFolder::Locate());
    ASSERT_EQ(leftovers.size(), 1u);
    ASSERT_TRUE(leftovers.front().record);
    EXPECT_EQ(leftovers.front().record->imagePath, m_small.toStdString());
    for (const Leftover &leftover : leftovers)
        DocumentFolder::RemoveDocument(leftover.documentPath);
}

TEST_F(WindowSignalTest, TheUsersCloseDuringTheFillClosesWithoutAQuestion)
{
    OpenThroughButton(m_large);
    ASSERT_TRUE(form->He->Document().Filling());
    // As the window system closes a window: to its window, not through
    // close(). Nothing runs that must end first, and nothing is unsaved.
    QCloseEvent close;
    QCoreApplication::sendEvent(form->windowHandle(), &close);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.questions.empty());
    form.reset();
    EXPECT_TRUE(CollectLeftovers(DocumentFolder::Locate()).empty());
}

} // namespace
} // namespace quorvane::testing
