/*
 * Holds the window's shortcuts in one table of key, description and action, and turns it and the
 * editor's own key table into rows for the F1 list. Because the list is read from the table that
 * holds the actions, a shortcut added there shows up in it without a second edit.
 */
#include "shell/window/main_window_shortcuts.h"

#include "hexeditor/view/editor_keys.h"
#include "hexeditor/document/byte_search.h"
#include "shell/window/main_window.h"
#include "shell/window/main_window_inspector_dialog.h"
#include "shell/window/main_window_keys_dialog.h"

namespace quorvane {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The actions capture nothing and take the window as an argument, which lets one table serve any
// TForm1. The order of the rows is the order of the F1 list.
const std::vector<WindowShortcut> &WindowShortcuts()
{
    static const std::vector<WindowShortcut> rows{
        {QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("Open an image (the Open button)"),
         [](TForm1 &w) { w.SpeedButton2Click(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("Save the image (the Save button)"),
         [](TForm1 &w) { w.SpeedButton3Click(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_F), QStringLiteral("Find bytes or text"), [](TForm1 &w) { w.FindCommand(); }},
        {QKeySequence(Qt::Key_F3), QStringLiteral("Find the next match"),
         [](TForm1 &w) { w.FindAgain(SearchDirection::Forward); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), QStringLiteral("Find the previous match"),
         [](TForm1 &w) { w.FindAgain(SearchDirection::Backward); }},
        {QKeySequence(Qt::CTRL | Qt::Key_G), QStringLiteral("Go to an offset"), [](TForm1 &w) { w.GoToCommand(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_L), QStringLiteral("List every field of the image"),
         [](TForm1 &w) { w.FieldsCommand(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_I), QStringLiteral("Inspect the values at the cursor"),
         [](TForm1 &w) { InspectorCommand(w); }},
        {QKeySequence(Qt::CTRL | Qt::Key_K), QStringLiteral("Compare with another image"),
         [](TForm1 &w) { w.CompareCommand(); }},
        {QKeySequence(Qt::Key_F6), QStringLiteral("Select the next differing range"),
         [](TForm1 &w) { w.NextDifference(SearchDirection::Forward); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), QStringLiteral("Select the previous differing range"),
         [](TForm1 &w) { w.NextDifference(SearchDirection::Backward); }},
        {QKeySequence(Qt::Key_F1), QStringLiteral("Show these keyboard commands"), [](TForm1 &w) { KeysCommand(w); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), QStringLiteral("Close the window (asks to save unsaved changes)"),
         [](TForm1 &w) { w.close(); }},
    };
    return rows;
}

std::vector<KeyListRow> WindowKeyList()
{
    std::vector<KeyListRow> list;
    // NativeText spells the keys as the platform shows them, so the text is for display.
    for (const WindowShortcut &row : WindowShortcuts())
        list.push_back({row.keys.toString(QKeySequence::NativeText), row.description});
    return list;
}

std::vector<KeyListRow> EditorKeyList()
{
    std::vector<KeyListRow> list;
    for (const EditorKeyRow &row : EditorKeyTable()) {
        const QString keys = QString::fromStdString(KeyText(row));
        const QString description =
            QString::fromUtf8(row.description.data(), static_cast<qsizetype>(row.description.size()));
        // Only neighbours are merged: two adjacent rows with one description become a single row
        // with keys "A, B", while descriptions x, y, x stay three rows. Keys that should share a
        // line must therefore stand together in the editor's table.
        if (!list.empty() && list.back().description == description)
            list.back().keys += QStringLiteral(", ") + keys;
        else
            list.push_back({keys, description});
    }
    return list;
}

} // namespace quorvane
