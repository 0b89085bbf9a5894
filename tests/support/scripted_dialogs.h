#pragma once
// Dialogs answered from a script: file choices are taken from a queue (an
// empty queue, or a queued Cancel, is a cancel), messages and beeps are
// recorded. Nothing waits for a user.

#include "platform/toolkit/dialogs.h"
#include "support/qt_printers.h"

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace quorvane::testing {

struct RecordedMessage {
    MessageKind kind;
    QString text;
};

struct RecordedQuestion {
    QString text;
    std::vector<Answer> buttons;
};

class ScriptedDialogs final : public Dialogs {
public:
    void Choose(const QString &path) { m_choices.push_back(path); }
    void Cancel() { m_choices.push_back(QString()); }
    [[nodiscard]] std::size_t PendingChoices() const { return m_choices.size(); }
    // The answer to the next question; with none queued a question is
    // answered by its last button, as closing the box would.
    void QueueAnswer(Answer answer) { m_answers.push_back(answer); }
    [[nodiscard]] std::size_t PendingAnswers() const { return m_answers.size(); }

    std::vector<FileDialogRequest> requests;
    std::vector<RecordedMessage> messages;
    std::vector<RecordedQuestion> questions;
    int beeps = 0;

    std::optional<QString> ChooseFile(QWidget *, const FileDialogRequest &request) override
    {
        requests.push_back(request);
        if (m_choices.empty())
            return std::nullopt;
        const QString choice = m_choices.front();
        m_choices.pop_front();
        if (choice.isNull())
            return std::nullopt;
        return choice;
    }
    void ShowMessage(QWidget *, MessageKind kind, const QString &text) override
    {
        messages.push_back({kind, text});
    }
    Answer Ask(QWidget *, const QString &text, const std::vector<Answer> &buttons) override
    {
        questions.push_back({text, buttons});
        const int dismissedBefore = dismissals;
        if (whileAsking)
            std::exchange(whileAsking, {})();
        // Dismissed while up: the box ends as if closed.
        if (dismissals != dismissedBefore || m_answers.empty())
            return buttons.empty() ? Answer::Cancel : buttons.back();
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    void Beep() override { ++beeps; }
    // Counted; later questions are still answered from the script.
    void DismissAll() override { ++dismissals; }
    int dismissals = 0;
    // Runs once while the next question is up, as something that happens
    // before the user answers (a signal).
    std::function<void()> whileAsking;

private:
    std::deque<QString> m_choices; // a null string stands for a cancel
    std::deque<Answer> m_answers;
};

} // namespace quorvane::testing
