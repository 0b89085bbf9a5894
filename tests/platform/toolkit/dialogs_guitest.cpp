// The system's boxes, dismissed because the program is ending: the box that
// is up ends as if closed, and no later one waits for an answer.

#include "platform/toolkit/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace quorvane {
namespace {

// Calls `then` once, from inside the loop of the first modal dialog that
// comes up while the watch lives. A dialog that stays up for seconds is
// rejected, so that a fault fails the test instead of hanging it.
class DialogWatch {
public:
    explicit DialogWatch(std::function<void()> then) : m_then(std::move(then))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Look(); });
        m_poll.start(10);
    }
    // A dialog had to be ended by the watch itself.
    [[nodiscard]] bool Rescued() const { return m_rescued; }

private:
    void Look()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            m_up.invalidate();
            return;
        }
        if (!m_up.isValid())
            m_up.start();
        // Not from the poll's own slot: a dialog opened there would hold
        // the poll, which does not fire inside its own slot.
        if (m_then)
            QTimer::singleShot(0, &m_poll, std::exchange(m_then, {}));
        else if (m_up.elapsed() > 5000) {
            m_rescued = true;
            dialog->reject();
        }
    }

    std::function<void()> m_then;
    QTimer m_poll;
    QElapsedTimer m_up;
    bool m_rescued = false;
};

TEST(SystemDialogsDismissAll, TheBoxThatIsUpEndsAsIfClosed)
{
    const std::vector<Answer> buttons{Answer::Save, Answer::Discard, Answer::Cancel};
    struct Case {
        const char *name;
        std::function<std::optional<Answer>(SystemDialogs &)> show;
        std::optional<Answer> expected;
    };
    const Case cases[] = {
        {"a question answers its last button",
         [&](SystemDialogs &d) { return std::optional(d.Ask(nullptr, QStringLiteral("Save changes?"), buttons)); },
         Answer::Cancel},
        {"a message ends",
         [](SystemDialogs &d) {
             d.ShowMessage(nullptr, MessageKind::Error, QStringLiteral("Cannot save file x"));
             return std::optional<Answer>();
         },
         std::nullopt},
        // The file dialog stands for its nothing chosen as a Cancel.
        {"a file dialog chooses nothing",
         [](SystemDialogs &d) {
             const std::optional<QString> chosen = d.ChooseFile(nullptr, FileDialogRequest{});
             return chosen ? std::optional(Answer::Save) : std::optional(Answer::Cancel);
         },
         Answer::Cancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SystemDialogs dialogs;
        bool dismissed = false;
        const DialogWatch watch([&] {
            dialogs.DismissAll();
            dismissed = true;
        });
        EXPECT_EQ(c.show(dialogs), c.expected);
        EXPECT_TRUE(dismissed);
        EXPECT_FALSE(watch.Rescued());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(SystemDialogsDismissAll, LaterBoxesAreNotShownAndMessagesGoToStandardError)
{
    SystemDialogs dialogs;
    dialogs.DismissAll();
    bool shown = false;
    const DialogWatch watch([&] { shown = true; });
    EXPECT_EQ(dialogs.Ask(nullptr, QStringLiteral("Recover?"), {Answer::Recover, Answer::Discard, Answer::Cancel}),
              Answer::Cancel);
    EXPECT_EQ(dialogs.Ask(nullptr, QStringLiteral("Overwrite?"), {Answer::Yes, Answer::No}), Answer::No);
    EXPECT_EQ(dialogs.ChooseFile(nullptr, FileDialogRequest{}), std::nullopt);
    ::testing::internal::CaptureStderr();
    dialogs.ShowMessage(nullptr, MessageKind::Error, QStringLiteral("Cannot save file x\nNo space left on device"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(": Cannot save file x\nNo space left on device\n"), std::string::npos) << said;
    EXPECT_FALSE(shown);
    EXPECT_FALSE(watch.Rescued());
}

TEST(SystemDialogsDismissAll, ADialogOpenedByADialogEndsToo)
{
    // Like the file dialog's own overwrite question, the inner box is not
    // one that `dialogs` showed.
    SystemDialogs dialogs;
    std::optional<Answer> inner;
    const DialogWatch watch([&] {
        // Runs in the inner box's loop, the first to run after this.
        QTimer::singleShot(0, [&] { dialogs.DismissAll(); });
        SystemDialogs other;
        inner = other.Ask(nullptr, QStringLiteral("Overwrite?"), {Answer::Yes, Answer::No});
    });
    EXPECT_EQ(dialogs.Ask(nullptr, QStringLiteral("Save changes?"), {Answer::Save, Answer::Cancel}), Answer::Cancel);
    EXPECT_EQ(inner, Answer::No);
    EXPECT_FALSE(watch.Rescued());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace quorvane
