#pragma once
// Translates Qt's key and mouse events into the key codes and modifier sets
// of the editor's key handling.

#include "platform/posix/shift_state.h"
#include "platform/posix/virtual_key.h"

#include <Qt>
#include <optional>

class QKeyEvent;

namespace quorvane {

// The key code of a key event: by position where the keyboard layout would
// otherwise change it (Shift+5 is still key '5'). vk::None for keys the
// editor has no code for.
[[nodiscard]] vk::Code VirtualKeyOf(const QKeyEvent &event);

// The digit of a key on the numeric keypad, whether Num Lock makes it a
// digit or a cursor key; nothing for any other key.
[[nodiscard]] std::optional<int> KeypadDigitOf(const QKeyEvent &event);

// The key code of a mouse button; vk::None for buttons without one.
[[nodiscard]] vk::Code VirtualKeyOf(Qt::MouseButton button);

// Shift, Ctrl and Alt of a Qt modifier set.
[[nodiscard]] ShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);

// Left, Right and Middle of a set of held mouse buttons.
[[nodiscard]] ShiftState ShiftStateOf(Qt::MouseButtons buttons);

// The Qt modifier set of Shift, Ctrl and Alt in a modifier set.
[[nodiscard]] Qt::KeyboardModifiers QtModifiersOf(ShiftState shift);

} // namespace quorvane
