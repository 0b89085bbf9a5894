/*
 * Fills a two-column tree once, in the constructor: a bold heading with its rows for the window's
 * shortcuts, then the same for the editor's keys. KeysCommand asks KeysBox for the dialog among
 * the window's children and makes one only when there is none. Close merely hides it, so the next
 * F1 shows the same dialog again.
 */
#include "shell/window/main_window_keys_dialog.h"

#include "shell/window/main_window.h"
#include "shell/window/main_window_shortcuts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorvane {

namespace {

void AddSection(QTreeWidget &list, const QString &title, const std::vector<KeyListRow> &rows)
{
    // Made with the list as its parent, because spanning and expanding take effect only on an item
    // already in a tree.
    auto *section = new QTreeWidgetItem(&list, {title});
    section->setFirstColumnSpanned(true);
    QFont bold = section->font(0);
    bold.setBold(true);
    section->setFont(0, bold);
    for (const KeyListRow &row : rows)
        new QTreeWidgetItem(section, {row.keys, row.description});
    section->setExpanded(true);
}

} // namespace

KeysDialog::KeysDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KeysDialog"));
    setWindowTitle(QStringLiteral("Keyboard commands"));
    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("List"));
    List->setAccessibleName(QStringLiteral("Keyboard commands"));
    List->setColumnCount(2);
    List->setHeaderLabels({QStringLiteral("Keys"), QStringLiteral("Command")});
    List->setRootIsDecorated(false);
    List->setSelectionMode(QAbstractItemView::NoSelection);
    List->setWordWrap(true);
    AddSection(*List, QStringLiteral("Window"), WindowKeyList());
    AddSection(*List, QStringLiteral("Hex editor"), EditorKeyList());
    // After both sections, since the width is measured from the rows present and expanded by now.
    List->resizeColumnToContents(0);
    List->header()->setStretchLastSection(true);
    List->setMinimumSize(560, 420);

    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::hide);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(List);
    layout->addLayout(buttons);
}

void KeysDialog::Present()
{
    show();
    raise();
}

void KeysCommand(TForm1 &form)
{
    KeysDialog *dialog = KeysBox(form);
    if (!dialog)
        dialog = new KeysDialog(&form);
    dialog->Present();
}

// Finds the dialog by its type among direct children, so it must be parented to the form itself;
// otherwise each F1 would make another.
KeysDialog *KeysBox(const TForm1 &form)
{
    return form.findChild<KeysDialog *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace quorvane
