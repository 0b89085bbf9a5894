// The window's keyboard commands: one table binds them and lists them (F1)
// with the editor's own keys, every row's keys run its command, and the
// editor's copy and paste beep through the window when refused.
#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "hexeditor/view/editor_keys.h"
#include "shell/window/main_window_compare_dialog.h"
#include "shell/window/main_window_fields_dialog.h"
#include "shell/window/main_window_find_dialog.h"
#include "shell/window/main_window_goto_dialog.h"
#include "shell/window/main_window_inspector_dialog.h"
#include "shell/window/main_window_keys_dialog.h"
#include "shell/window/main_window_shortcuts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QShortcut>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <set>

namespace quorvane {
inline void PrintTo(const KeyListRow &row, std::ostream *os)
{
    *os << row.keys.toStdString() << ": " << row.description.toStdString();
}
} // namespace quorvane

namespace quorvane::testing {
namespace {

class WindowKeysTest : public WindowTest {
protected:
    void Activate()
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void Press(const QKeySequence &keys)
    {
        const QKeyCombination combination = keys[0];
        QTest::keyClick(form->He, combination.key(), combination.keyboardModifiers());
    }
    // The keys and command columns of one section of the F1 list.
    static std::vector<KeyListRow> Section(const QTreeWidget &list, const QString &title)
    {
        std::vector<KeyListRow> rows;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem *section = list.topLevelItem(i);
            if (section->text(0) != title)
                continue;
            for (int j = 0; j < section->childCount(); ++j)
                rows.push_back({section->child(j)->text(0), section->child(j)->text(1)});
        }
        return rows;
    }
};

TEST_F(WindowKeysTest, F1ListsEveryKeyTheWindowAndTheEditorBind)
{
    Activate();
    Press(QKeySequence(Qt::Key_F1));
    KeysDialog *box = KeysBox(*form);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Keyboard commands"));

    // The window's part is its shortcut table, row for row, and every
    // shortcut the window has is one of its rows.
    EXPECT_EQ(Section(*box->List, QStringLiteral("Window")), WindowKeyList());
    const auto shortcuts = form->findChildren<QShortcut *>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(shortcuts.size(), static_cast<qsizetype>(WindowShortcuts().size()));
    for (const QShortcut *shortcut : shortcuts) {
        const QString keys = shortcut->key().toString(QKeySequence::NativeText);
        EXPECT_TRUE(std::ranges::any_of(WindowKeyList(), [&](const KeyListRow &row) { return row.keys == keys; }))
            << keys.toStdString() << " is bound but not listed";
    }
    // The editor's part names every row of its key table.
    const std::vector<KeyListRow> editor = Section(*box->List, QStringLiteral("Hex editor"));
    EXPECT_EQ(editor, EditorKeyList());
    for (const EditorKeyRow &row : EditorKeyTable()) {
        const QString keys = QString::fromStdString(KeyText(row));
        EXPECT_TRUE(std::ranges::any_of(editor, [&](const KeyListRow &line) {
            return line.keys.split(QStringLiteral(", ")).contains(keys);
        })) << KeyText(row);
    }
    // The keys everyday habits look for are among them.
    QStringList all;
    for (const KeyListRow &row : WindowKeyList())
        all << row.keys.split(QStringLiteral(", "));
    for (const KeyListRow &row : editor)
        all << row.keys.split(QStringLiteral(", "));
    for (const char *keys : {"Ctrl+O", "Ctrl+S", "Ctrl+Z", "Ctrl+Y", "Ctrl+F", "F3", "Ctrl+G", "Ctrl+L", "Ctrl+C",
                             "Ctrl+V", "Ctrl+I", "Ctrl+K", "F6", "F1", "Ctrl+Q", "Ctrl+Home", "Ctrl+0 \u2026 9"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(keys))) << keys;
    // F1 again brings the same list back.
    box->hide();
    Press(QKeySequence(Qt::Key_F1));
    EXPECT_EQ(KeysBox(*form), box);
    EXPECT_TRUE(box->isVisible());
}

bool ComparisonShown(TForm1 &w, ScriptedDialogs &)
{
    return w.CompareBox() && w.CompareBox()->isVisible();
}

// Each row's keys, pressed in the window, run the row's command: what each
// command visibly does, checked for every row of the table.
TEST_F(WindowKeysTest, EveryRowsKeysRunItsCommand)
{
    const std::map<QString, std::function<bool(TForm1 &, ScriptedDialogs &)>> effects{
        {QStringLiteral("Ctrl+O"),
         [](TForm1 &, ScriptedDialogs &d) { return !d.requests.empty() && d.requests.back().mode == FileDialogMode::Open; }},
        {QStringLiteral("Ctrl+S"),
         [](TForm1 &, ScriptedDialogs &d) { return !d.requests.empty() && d.requests.back().mode == FileDialogMode::Save; }},
        {QStringLiteral("Ctrl+F"), [](TForm1 &w, ScriptedDialogs &) { return w.FindBox() && w.FindBox()->isVisible(); }},
        // Without a pattern, F3 and Shift+F3 ask for one.
        {QStringLiteral("F3"), [](TForm1 &w, ScriptedDialogs &) { return w.FindBox() && w.FindBox()->isVisible(); }},
        {QStringLiteral("Shift+F3"),
         [](TForm1 &w, ScriptedDialogs &) { return w.FindBox() && w.FindBox()->isVisible(); }},
        {QStringLiteral("Ctrl+G"), [](TForm1 &w, ScriptedDialogs &) { return w.GoToBox() && w.GoToBox()->isVisible(); }},
        // Without an image the list asks to open one first.
        {QStringLiteral("Ctrl+L"), [](TForm1 &, ScriptedDialogs &d) { return d.messages.size() == 1; }},
        {QStringLiteral("Ctrl+I"),
         [](TForm1 &w, ScriptedDialogs &) { return InspectorBox(w) && InspectorBox(w)->isVisible(); }},
        {QStringLiteral("F1"), [](TForm1 &w, ScriptedDialogs &) { return KeysBox(w) && KeysBox(w)->isVisible(); }},
        {QStringLiteral("Ctrl+Q"), [](TForm1 &w, ScriptedDialogs &) { return !w.isVisible(); }},
        // With an image to compare with chosen (below), each shows the comparison.
        {QStringLiteral("Ctrl+K"), ComparisonShown},
        {QStringLiteral("F6"), ComparisonShown},
        {QStringLiteral("Shift+F6"), ComparisonShown},
    };
    // The commands that ask for an image before they do anything else.
    const QString other = WriteFile("other.bin", ImageBuilder(64).Bytes());
    const std::set<QString> askForAnImage{QStringLiteral("Ctrl+K"), QStringLiteral("F6"), QStringLiteral("Shift+F6")};
    for (const WindowShortcut &row : WindowShortcuts()) {
        const QString keys = row.keys.toString(QKeySequence::NativeText);
        SCOPED_TRACE(keys.toStdString());
        const auto effect = effects.find(keys);
        ASSERT_NE(effect, effects.end()) << "a row without a check of what it does";
        form.reset();
        dialogs = ScriptedDialogs();
        form = std::make_unique<TForm1>(&dialogs);
        if (askForAnImage.contains(keys))
            dialogs.Choose(other);
        form->show();
        Activate();
        Press(row.keys);
        EXPECT_TRUE(effect->second(*form, dialogs));
    }
}

TEST_F(WindowKeysTest, CopyAndPasteInTheWindowsEditorBeepThroughTheWindowWhenRefused)
{
    OpenThroughButton(WriteFile("phone.bin", ImageBuilder(64).Bytes()));
    ASSERT_EQ(form->He->GetDataSize(), 64);
    form->He->SetSelStart(4);
    form->He->SetSelEnd(6);
    QTest::keyClick(form->He, Qt::Key_C, Qt::ControlModifier);
    const std::vector<std::uint8_t> bytes = ImageBuilder(64).Bytes();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::asprintf("%02X %02X %02X", bytes[4], bytes[5], bytes[6]));
    form->He->SetSelStart(62);
    QTest::keyClick(form->He, Qt::Key_V, Qt::ControlModifier); // three bytes do not fit
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_FALSE(form->He->Modified());
    form->He->SetSelStart(10);
    QTest::keyClick(form->He, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_TRUE(form->He->Modified());
    QTest::keyClick(form->He, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(form->He->Modified());
}

} // namespace
} // namespace quorvane::testing
