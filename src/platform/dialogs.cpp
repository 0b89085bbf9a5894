/*
 * Shows Qt's modal file and message dialogs behind the Dialogs interface, and hands out one shared
 * instance for code that brings none of its own.
 */
#include "platform/dialogs.h"

#include "platform/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace quorvane {

std::optional<QString> SystemDialogs::ChooseFile(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(parent);
    ConfigureFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    // An accepted dialog with no file counts as cancelled, which also keeps front() off an empty
    // list.
    if (files.isEmpty())
        return std::nullopt;
    return files.front();
}

void SystemDialogs::ShowMessage(QWidget *parent, MessageKind kind, const QString &text)
{
    QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void SystemDialogs::Beep()
{
    QApplication::beep();
}

Dialogs &DefaultDialogs()
{
    // Built at the first call and kept until the program ends, so the reference may be stored.
    static SystemDialogs dialogs;
    return dialogs;
}

} // namespace quorvane
