#pragma once
// Go to offset (Ctrl+G): one line for the offset, and a note that says why
// an offset was refused. The window checks the offset and moves the cursor.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

class GoToDialog : public QDialog {
    Q_OBJECT
public:
    explicit GoToDialog(QWidget *parent);

    // Shows the dialog, its hint naming the document's last offset.
    void Present(int dataSize);
    void SetNote(const QString &text);
    [[nodiscard]] QString Note() const;

    QLineEdit *Offset = nullptr;
    QLabel *Hint = nullptr;
    QLabel *NoteLabel = nullptr;
    QPushButton *GoButton = nullptr;
    QPushButton *CancelButton = nullptr;

signals:
    void GoRequested(const QString &text);
};

} // namespace quorvane
