/*
 * Takes an offset as text and hands it on unread: Go emits whatever the box holds, without parsing
 * or a range check. Go does not hide the dialog, so a refusal can still be shown in its note. The
 * hint is built in Present, which therefore needs the document's current size at each call.
 */
#include "shell/window/main_window_goto_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

GoToDialog::GoToDialog(QWidget *parent)
    : NoteDialog(parent, QStringLiteral("GoToDialog"), QStringLiteral("Go to offset"))
{
    Hint = new QLabel(this);
    Hint->setWordWrap(true);
    Offset = new QLineEdit(this);
    Offset->setObjectName(QStringLiteral("Offset"));
    Offset->setAccessibleName(QStringLiteral("Offset"));
    Offset->setMinimumWidth(240);
    GoButton = new QPushButton(QStringLiteral("&Go"), this);
    GoButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter always means Go, even after Cancel had the focus.
    CancelButton->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(GoButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Hint);
    layout->addWidget(Offset);
    layout->addWidget(NoteLabel);
    layout->addLayout(buttons);

    connect(GoButton, &QPushButton::clicked, this, [this] { emit GoRequested(Offset->text()); });
    // Hiding leaves the typed offset in the box.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::hide);
    connect(Offset, &QLineEdit::textEdited, this, [this] { SetNote({}); });
}

void GoToDialog::Present(int dataSize)
{
    // A size of 256 gives "0 to 255 ($FF)". An empty document gives 0 rather than -1.
    const int last = dataSize > 0 ? dataSize - 1 : 0;
    Hint->setText(QStringLiteral("Offset from 0 to %1 ($%2): decimal, or hexadecimal with $, 0x or x; "
                                 "+N or -N moves from the cursor.")
                      .arg(last)
                      .arg(QString::number(last, 16).toUpper()));
    // A refusal from the last time must not greet the user again.
    SetNote({});
    PresentTyping(Offset);
}

} // namespace quorvane
