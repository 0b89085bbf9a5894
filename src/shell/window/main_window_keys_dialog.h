#pragma once
// The list of keyboard commands (F1): a small dialog beside the window with
// the window's commands and the editor's keys, each with what it does, made
// from the tables that bind them. It stays open beside the window until
// closed (Close, Escape).

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace quorvane {

class TForm1;

class KeysDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeysDialog(QWidget *parent);

    // Shows the dialog on top, beside the window.
    void Present();

    QTreeWidget *List = nullptr;
    QPushButton *CloseButton = nullptr;
};

// F1: the window's list of keyboard commands, made on first use.
void KeysCommand(TForm1 &form);
// The window's list, or null before the first F1.
[[nodiscard]] KeysDialog *KeysBox(const TForm1 &form);

} // namespace quorvane
