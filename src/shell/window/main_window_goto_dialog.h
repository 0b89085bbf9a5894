#pragma once
// Go to offset (Ctrl+G): one line for the offset, and a note that says why
// an offset was refused. The window checks the offset and moves the cursor.

#include "shell/window/main_window_note_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

class GoToDialog : public NoteDialog {
    Q_OBJECT
public:
    explicit GoToDialog(QWidget *parent);

    // Shows the dialog, its hint naming the document's last offset.
    void Present(int dataSize);

    QLineEdit *Offset = nullptr;
    QLabel *Hint = nullptr;
    QPushButton *GoButton = nullptr;
    QPushButton *CancelButton = nullptr;

signals:
    void GoRequested(const QString &text);
};

} // namespace quorvane
