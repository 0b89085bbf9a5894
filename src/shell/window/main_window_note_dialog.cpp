/*
 * Makes the note label but sets no layout, so a derived dialog has to place NoteLabel in its own.
 */
#include "shell/window/main_window_note_dialog.h"

#include <QLabel>
#include <QLineEdit>

namespace quorvane {

NoteDialog::NoteDialog(QWidget *parent, const QString &objectName, const QString &title) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName(QStringLiteral("Note"));
    NoteLabel->setWordWrap(true);
}

void NoteDialog::SetNote(const QString &text)
{
    NoteLabel->setText(text);
}

QString NoteDialog::Note() const
{
    return NoteLabel->text();
}

// The window is shown and activated before the field takes the focus, so that typing goes to it at
// once.
void NoteDialog::PresentTyping(QLineEdit *field)
{
    show();
    raise();
    activateWindow();
    field->setFocus();
    field->selectAll();
}

} // namespace quorvane
