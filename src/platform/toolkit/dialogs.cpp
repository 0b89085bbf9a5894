/*
 * Puts up Qt's modal file and message boxes, each run by exec() so that the caller waits for its
 * answer. ChooseFile, ShowMessage and Ask share m_dismissed: DismissAll sets it and rejects the
 * modal dialogs that are up, and from then on choices and questions are answered without a box and
 * messages go to standard error.
 */
#include "platform/toolkit/dialogs.h"

#include "platform/toolkit/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace quorvane {

std::optional<QString> SystemDialogs::ChooseFile(QWidget *parent, const FileDialogRequest &request)
{
    if (m_dismissed)
        return std::nullopt;
    QFileDialog dialog(parent);
    ConfigureFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.front();
}

void SystemDialogs::ShowMessage(QWidget *parent, MessageKind kind, const QString &text)
{
    if (m_dismissed) {
        const QByteArray program = QFileInfo(QApplication::applicationFilePath()).fileName().toLocal8Bit();
        std::fprintf(stderr, "%s: %s\n", program.constData(), text.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

Answer SystemDialogs::Ask(QWidget *parent, const QString &text, const std::vector<Answer> &buttons)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                    parent);
    if (m_dismissed)
        return buttons.empty() ? Answer::Cancel : buttons.back();
    // Keeps each button beside its answer, because Recover is added by label and role and has no
    // standard button value to map back from.
    std::vector<std::pair<QAbstractButton *, Answer>> made;
    for (const Answer answer : buttons) {
        QAbstractButton *button = nullptr;
        switch (answer) {
        case Answer::Save: button = box.addButton(QMessageBox::Save); break;
        case Answer::Discard: button = box.addButton(QMessageBox::Discard); break;
        case Answer::Cancel: button = box.addButton(QMessageBox::Cancel); break;
        case Answer::Yes: button = box.addButton(QMessageBox::Yes); break;
        case Answer::No: button = box.addButton(QMessageBox::No); break;
        case Answer::Recover: button = box.addButton(QStringLiteral("Recover"), QMessageBox::AcceptRole); break;
        }
        made.emplace_back(button, answer);
    }
    // front() and back() below need at least one entry.
    if (made.empty())
        return Answer::Cancel;
    box.setDefaultButton(static_cast<QPushButton *>(made.front().first));
    box.setEscapeButton(made.back().first);
    box.exec();
    // With Save, Discard and Cancel, a box that ends without a matching button falls to back(),
    // which gives Cancel.
    const auto chosen = std::find_if(made.begin(), made.end(),
                                     [&box](const auto &entry) { return entry.first == box.clickedButton(); });
    return chosen == made.end() ? made.back().second : chosen->second;
}

void SystemDialogs::Beep()
{
    QApplication::beep();
}

void SystemDialogs::DismissAll()
{
    // Set before the loop, so that code triggered by a reject() already gets the dismissed
    // answers.
    m_dismissed = true;
    // Each one's own loop ends once control is back in it, innermost first.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    }
}

Dialogs &DefaultDialogs()
{
    // Built on the first call and shared from then on. Nothing here clears m_dismissed, so a
    // DismissAll on it holds for the rest of the process.
    static SystemDialogs dialogs;
    return dialogs;
}

} // namespace quorvane
