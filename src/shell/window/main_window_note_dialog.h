#pragma once
// The shape the window's small dialogs share: they stay open beside the
// window, take a line of typing, and say under it what became of the last
// try ("Not found", an offset out of range).

#include <QDialog>

class QLabel;
class QLineEdit;

namespace quorvane {

class NoteDialog : public QDialog {
    Q_OBJECT
public:
    void SetNote(const QString &text);
    [[nodiscard]] QString Note() const;

    QLabel *NoteLabel = nullptr;

protected:
    NoteDialog(QWidget *parent, const QString &objectName, const QString &title);
    // Shows the dialog on top, `field` focused with its text selected for
    // typing over.
    void PresentTyping(QLineEdit *field);
};

} // namespace quorvane
