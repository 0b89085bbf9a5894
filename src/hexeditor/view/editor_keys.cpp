/*
 * Binds keys to editor commands through one constant table and also produces the readable name of
 * each row's keys. EditorCommandFor walks the rows in order and returns the command of the first
 * one Fits accepts, so a narrow row has to stand before a broader one for the same key. KeyText
 * works from the same rows, which keeps the displayed names in step with the lookup.
 */
#include "hexeditor/view/editor_keys.h"

#include <algorithm>
#include <array>

namespace quorvane {

namespace {

constexpr ShiftState kNone{};
constexpr ShiftState kShift{ShiftFlag::Shift};
constexpr ShiftState kCtrl{ShiftFlag::Ctrl};
constexpr ShiftState kCtrlShift = ShiftFlag::Ctrl | ShiftFlag::Shift;

constexpr vk::Code Letter(char c)
{
    // Takes capitals only and counts on the letter codes being consecutive: 'C' gives KeyA + 2.
    return static_cast<vk::Code>(vk::KeyA + (c - 'A'));
}

constexpr EditorKeyRow Row(vk::Code key, ModifierRule rule, EditorCommand command, std::string_view description)
{
    // The modifiers stay empty because Fits reads them only for the Exactly rule.
    return {key, key, rule, kNone, command, description};
}

constexpr EditorKeyRow Exact(vk::Code key, ShiftState modifiers, EditorCommand command, std::string_view description)
{
    return {key, key, ModifierRule::Exactly, modifiers, command, description};
}

using enum ModifierRule;
using enum EditorCommand;

// Ctrl+Delete must precede the Delete row with rule Any, which would otherwise take it.
// Ctrl+Shift+Delete fails the exact row and so falls through to Delete. Some commands do not tell
// the whole story: ScrollRow serves both Up and Down, and the marker rows cover ten digits each,
// so whoever acts on them also needs the key code.
constexpr std::array kRows{
    Row(vk::Insert, Any, ToggleInsert,
        "Switch between overwriting and inserting where the editor allows inserting; drops the change marks"),
    Row(vk::Back, Any, Backspace, "Overwriting: one column left. Inserting: remove the byte before the cursor"),
    Exact(vk::Delete, kCtrl, RemoveSelection, "Remove the selected bytes, or the byte at the cursor"),
    Row(vk::Delete, Any, Delete, "Inserting: remove the selection or the byte at the cursor"),
    Exact(Letter('Z'), kCtrl, Undo, "Undo the last edit; a run of typing goes back at once"),
    Exact(Letter('Y'), kCtrl, Redo, "Redo what was undone"),
    Exact(Letter('Z'), kCtrlShift, Redo, "Redo what was undone"),
    Exact(Letter('C'), kCtrl, Copy, "Copy the selection: hex bytes in the hex pane, characters in the character pane"),
    Exact(Letter('V'), kCtrl, Paste, "Paste over the bytes at the cursor: hex bytes in the hex pane, characters in "
                                     "the character pane"),
    Row(vk::Prior, WithCtrl, FirstVisibleRow, "Cursor to the first row in view"),
    Row(vk::Prior, WithoutCtrl, PageUp, "One page up"),
    Row(vk::Next, WithCtrl, LastVisibleRow, "Cursor to the last row in view"),
    Row(vk::Next, WithoutCtrl, PageDown, "One page down"),
    Row(vk::Home, WithCtrl, DocumentStart, "First byte of the document"),
    Row(vk::Home, WithoutCtrl, RowStart, "First byte of the row"),
    Row(vk::End, WithCtrl, DocumentEnd, "Last byte of the document"),
    Row(vk::End, WithoutCtrl, RowEnd, "Last byte of the row"),
    Row(vk::Left, WithoutCtrl, Left, "One digit left (one byte in the character pane)"),
    Row(vk::Right, WithoutCtrl, Right, "One digit right (one byte in the character pane)"),
    Row(vk::Right, WithCtrl, RowLastCharacter, "Last character of the row"),
    Row(vk::Left, WithCtrl, ColumnsLeft, "A page of columns left"),
    Row(vk::Up, WithoutCtrl, Up, "One row up"),
    Row(vk::Down, WithoutCtrl, Down, "One row down"),
    Row(vk::Up, WithCtrl, ScrollRow, "Scroll the view a row up; the cursor stays"),
    Row(vk::Down, WithCtrl, ScrollRow, "Scroll the view a row down; the cursor stays"),
    Row(Letter('T'), WithCtrl, SwitchPane, "The same byte in the other pane"),
    Exact(vk::Tab, kNone, SwitchPane, "The same byte in the other pane"),
    Exact(vk::Tab, kShift, SwitchPane, "The same byte in the other pane"),
    EditorKeyRow{vk::Key0, vk::Key0 + 9, Exactly, kCtrlShift, SetMarker, "Set marker 0 to 9 on the cursor's row"},
    EditorKeyRow{vk::Key0, vk::Key0 + 9, Exactly, kCtrl, GoToMarker, "Go to the row of marker 0 to 9"},
    Exact(vk::Shift, kShift, StartSelecting, "Held with a cursor key or a click: select from the cursor"),
};

[[nodiscard]] bool Fits(const EditorKeyRow &row, vk::Code key, ShiftState shift)
{
    // Both ends belong to the run; for a single key first and last are equal.
    if (key < row.first || key > row.last)
        return false;
    switch (row.rule) {
    case Any: return true;
    case WithCtrl: return shift.Has(ShiftFlag::Ctrl);
    // Shift is not looked at, so Shift+Home still finds the RowStart row.
    case WithoutCtrl: return !shift.Has(ShiftFlag::Ctrl);
    // Whole sets are compared, so one extra modifier is enough to fail: Ctrl+Alt+Z does not match
    // the Ctrl+Z row.
    case Exactly: return shift == row.modifiers;
    }
    // Reached only if the rule holds a value outside the enumeration.
    return false;
}

[[nodiscard]] std::string KeyName(vk::Code key)
{
    switch (key) {
    case vk::Insert: return "Insert";
    case vk::Back: return "Backspace";
    case vk::Delete: return "Delete";
    case vk::Prior: return "Page Up";
    case vk::Next: return "Page Down";
    case vk::Home: return "Home";
    case vk::End: return "End";
    case vk::Left: return "Left";
    case vk::Right: return "Right";
    case vk::Up: return "Up";
    case vk::Down: return "Down";
    case vk::Tab: return "Tab";
    case vk::Shift: return "Shift";
    default: break;
    }
    // The virtual key codes of letters and digits equal their character codes, so the code itself
    // is the name.
    if ((key >= vk::KeyA && key <= Letter('Z')) || (key >= vk::Key0 && key <= vk::Key0 + 9))
        return std::string(1, static_cast<char>(key));
    return "Key " + std::to_string(key);
}

} // namespace

std::span<const EditorKeyRow> EditorKeyTable()
{
    // The span points into a constant array that lives as long as the program, so callers may keep
    // it.
    return kRows;
}

std::optional<EditorCommand> EditorCommandFor(vk::Code key, ShiftState shift)
{
    const auto row = std::ranges::find_if(kRows, [&](const EditorKeyRow &r) { return Fits(r, key, shift); });
    // No row fits, for example for Ctrl+Tab: the Tab rows accept only no modifier or Shift alone.
    if (row == kRows.end())
        return std::nullopt;
    return row->command;
}

std::string KeyText(const EditorKeyRow &row)
{
    std::string prefix;
    // Only modifiers a row demands are named. Rows with Any or WithoutCtrl get no prefix, although
    // they accept Shift.
    if (row.rule == WithCtrl || (row.rule == Exactly && row.modifiers.Has(ShiftFlag::Ctrl)))
        prefix += "Ctrl+";
    // The Shift key's own row is not "Shift+Shift".
    if (row.rule == Exactly && row.modifiers.Has(ShiftFlag::Shift) && row.first != vk::Shift)
        prefix += "Shift+";
    if (row.rule == Exactly && row.modifiers.Has(ShiftFlag::Alt))
        prefix += "Alt+";
    std::string text = prefix + KeyName(row.first);
    // A run shows the prefix once, in front of its first key.
    if (row.last != row.first)
        text += " \u2026 " + KeyName(row.last);
    return text;
}

} // namespace quorvane
