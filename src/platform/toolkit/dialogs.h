#pragma once
// The modal conversations the window has with its user: choosing a file,
// a message box, the beep. They sit behind one interface so that tests can
// answer them without a display and without waiting.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace quorvane {

enum class FileDialogMode { Open, Save };

enum class MessageKind { Information, Error };

// The buttons of a question, and the answer it gets.
enum class Answer { Save, Discard, Cancel, Yes, No, Recover };

// Everything a file dialog is asked with, already in the form the stored
// dialog settings give it.
struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QStringList nameFilters;   // "BIN Files (*.bin)", ...
    QString defaultSuffix;     // without the dot; empty for none
    QString initialFileName;
    bool overwritePrompt = false;
    bool sizable = true;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen file's full path, or nothing when the user cancels. An
    // overwrite question, when asked for, is part of choosing.
    [[nodiscard]] virtual std::optional<QString> ChooseFile(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual void ShowMessage(QWidget *parent, MessageKind kind, const QString &text) = 0;
    // Asks text with buttons in the order given; the first is the default.
    // Closing the box without a button answers the last one, so that one
    // must be the answer that changes nothing.
    [[nodiscard]] virtual Answer Ask(QWidget *parent, const QString &text, const std::vector<Answer> &buttons) = 0;
    virtual void Beep() = 0;
    // The program is ending and nobody may be there to answer: a box that
    // is up closes as if by its close button (a question answers its last
    // button, a file dialog chooses nothing), and every later one gets that
    // answer at once without being shown.
    virtual void DismissAll() = 0;
};

// The real thing, on Qt's dialogs and the display's bell.
class SystemDialogs final : public Dialogs {
public:
    [[nodiscard]] std::optional<QString> ChooseFile(QWidget *parent, const FileDialogRequest &request) override;
    void ShowMessage(QWidget *parent, MessageKind kind, const QString &text) override;
    [[nodiscard]] Answer Ask(QWidget *parent, const QString &text, const std::vector<Answer> &buttons) override;
    void Beep() override;
    // Closes every modal dialog of the application, also those a dialog
    // opened itself (the file dialog's overwrite question). A message that
    // is no longer shown goes to standard error, so that a failure said
    // while the program ends (a save that could not be written) is not lost.
    void DismissAll() override;

private:
    bool m_dismissed = false;
};

// The process-wide instance windows use unless they are given another.
[[nodiscard]] Dialogs &DefaultDialogs();

} // namespace quorvane
