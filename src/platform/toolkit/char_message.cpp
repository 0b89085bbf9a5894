/*
 * Turns key presses and keypad codes into single ANSI bytes, testing modifiers and special keys
 * before the event's text is looked at.
 */
#include "platform/toolkit/char_message.h"

#include "platform/posix/code_pages.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>

namespace quorvane {

std::optional<std::uint8_t> CharMessageOf(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Ctrl and Alt held together pass this test and the control code branch, so their text
    // decides.
    if (mods.testFlag(Qt::AltModifier) && !mods.testFlag(Qt::ControlModifier))
        return std::nullopt;
    if (event.key() == Qt::Key_Delete)
        return std::nullopt;
    if (event.key() == Qt::Key_Backtab)
        return 0x09;
    // With Ctrl alone only letters and three brackets type, as control
    // codes, whatever text the keyboard layer made of them.
    if (mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier)) {
        const int key = event.key();
        // The key codes A to Z are consecutive: Ctrl+C gives 67 - 65 + 1 = 3.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return static_cast<std::uint8_t>(key - Qt::Key_A + 1);
        switch (key) {
        case Qt::Key_BracketLeft: return 0x1B;
        case Qt::Key_Backslash: return 0x1C;
        case Qt::Key_BracketRight: return 0x1D;
        default: return std::nullopt;
        }
    }
    // UCS-4 counts a surrogate pair as one character, so such a character passes the size test and
    // UnicodeToAnsi decides.
    const QList<uint> codePoints = event.text().toUcs4();
    if (codePoints.size() != 1)
        return std::nullopt;
    return UnicodeToAnsi(static_cast<char32_t>(codePoints.front()));
}

std::uint8_t ComposedToAnsi(ComposedCode code)
{
    return code.oem ? ConvertOemToAnsi(code.code) : code.code;
}

} // namespace quorvane
