// What a screen reader finds in the window and its dialogs: every control
// named, the magnifier button and the number box by what they are for.
#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "shell/window/main_window_fields_dialog.h"
#include "shell/window/main_window_find_dialog.h"
#include "shell/window/main_window_goto_dialog.h"
#include "shell/window/main_window_inspector_dialog.h"
#include "shell/window/main_window_keys_dialog.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>

namespace quorvane::testing {
namespace {

QString NameOf(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The widgets a user reaches or reads: buttons, boxes, lists, bars, the
// editor. A scroll area's own scroll bars and viewport belong to it, and a
// box's clear button to the box.
bool IsControl(QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    if (qobject_cast<QAbstractScrollArea *>(parent) || qobject_cast<QLineEdit *>(parent))
        return false;
    return qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget) ||
           qobject_cast<QAbstractScrollArea *>(widget) || qobject_cast<QProgressBar *>(widget) ||
           qobject_cast<QSplitter *>(widget) || qobject_cast<QStatusBar *>(widget);
}

void ExpectEveryControlNamed(QWidget *window)
{
    int controls = 0;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!IsControl(widget) || widget->window() != window)
            continue;
        ++controls;
        EXPECT_FALSE(NameOf(widget).isEmpty())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString() << " in "
            << window->objectName().toStdString();
    }
    EXPECT_GE(controls, 2) << window->objectName().toStdString();
}

TEST_F(WindowTest, EveryControlHasAnAccessibleName)
{
    EXPECT_EQ(NameOf(form->SpeedButton1), QStringLiteral("Find Field"));
    EXPECT_EQ(NameOf(form->Edit1), QStringLiteral("Field number"));
    EXPECT_EQ(NameOf(form->He), QStringLiteral("Hex editor"));
    EXPECT_EQ(NameOf(form->SpeedButton4), QStringLiteral("Extract"));
    EXPECT_EQ(NameOf(form->Memo1), QStringLiteral("Report"));
    ExpectEveryControlNamed(form.get());

    // The dialogs, once open.
    OpenThroughButton(WriteFile("phone.bin", ImageBuilder(256).Plant(0x40, 251, {1, 2, 3}).Bytes()));
    form->FindCommand();
    form->GoToCommand();
    form->FieldsCommand();
    InspectorCommand(*form);
    KeysCommand(*form);
    for (QWidget *dialog : std::initializer_list<QWidget *>{form->FindBox(), form->GoToBox(), form->FieldsBox(),
                                                             InspectorBox(*form), KeysBox(*form)}) {
        ASSERT_NE(dialog, nullptr);
        ExpectEveryControlNamed(dialog);
    }
    // Nothing a user sees changed for it: the caption stays.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quorvane version 0.03  by Telmiro"));
}

} // namespace
} // namespace quorvane::testing
