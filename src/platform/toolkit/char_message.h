#pragma once
// The character a key press types, as the editor's character handling takes
// it: one byte of the ANSI code page (Windows-1252). Characters outside that
// page are not typed at all.

#include "platform/posix/alt_numpad.h"

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace quorvane {

// The character of a key press: its text when that is one character of the
// ANSI page. Keys pressed with Alt but without Ctrl type nothing (they are
// menu keys), and neither does Delete; with Ctrl alone letters type their
// control codes (Ctrl+T is 0x14) and other keys nothing.
[[nodiscard]] std::optional<std::uint8_t> CharMessageOf(const QKeyEvent &event);

// The ANSI character of a code typed with Alt on the keypad: OEM codes are
// converted, ANSI codes taken as they are.
[[nodiscard]] std::uint8_t ComposedToAnsi(ComposedCode code);

} // namespace quorvane
