#pragma once
// The hex editor's own keys as one table: which key, with which modifiers,
// runs which command, and what the command does in a few words. The control
// looks every key up here before it acts on it, and the list of keyboard
// commands the window shows is made from the same rows, so the two cannot
// disagree. Rows are matched in order; the first that fits decides.

#include "platform/posix/shift_state.h"
#include "platform/posix/virtual_key.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvane {

enum class EditorCommand : std::uint8_t {
    ToggleInsert,
    Backspace,
    RemoveSelection, // Ctrl+Delete
    Delete,
    Undo,
    Redo,
    Copy,
    Paste,
    FirstVisibleRow,
    PageUp,
    LastVisibleRow,
    PageDown,
    DocumentStart,
    RowStart,
    DocumentEnd,
    RowEnd,
    Left,
    Right,
    RowLastCharacter,
    Down,
    Up,
    SwitchPane,
    SetMarker,
    GoToMarker,
    StartSelecting,
    // Moves the grid itself makes.
    ColumnsLeft,
    ScrollRow,
};

// How a row's modifiers must be held.
enum class ModifierRule : std::uint8_t {
    Any,         // whatever is held
    WithCtrl,    // Ctrl held, Shift and Alt as they may be
    WithoutCtrl, // Ctrl not held, Shift and Alt as they may be
    Exactly,     // these modifiers and no other
};

struct EditorKeyRow {
    vk::Code first;
    vk::Code last; // the same key, or the last of a run (the digits)
    ModifierRule rule;
    ShiftState modifiers; // for ModifierRule::Exactly
    EditorCommand command;
    std::string_view description;
};

[[nodiscard]] std::span<const EditorKeyRow> EditorKeyTable();

// The command of the first row that takes the key with these modifiers.
[[nodiscard]] std::optional<EditorCommand> EditorCommandFor(vk::Code key, ShiftState shift);

// The row's keys as the list of keyboard commands names them: "Ctrl+Home",
// "Ctrl+Shift+0 … 9", "Page Up".
[[nodiscard]] std::string KeyText(const EditorKeyRow &row);

} // namespace quorvane
