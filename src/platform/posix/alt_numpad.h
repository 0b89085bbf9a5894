#pragma once
// Typing a character by its code: hold Alt, type the decimal code on the
// numeric keypad, release Alt. Linux has no such entry, so we compose it here.

#include <cstdint>
#include <optional>

namespace quorvane {

// A composed code and the code page it names: without a leading 0 the digits
// name a character of the OEM code page, with a leading 0 one of the ANSI page.
struct ComposedCode {
    std::uint8_t code = 0;
    bool oem = true;

    friend bool operator==(const ComposedCode &, const ComposedCode &) = default;
};

class AltNumpadComposer {
public:
    // Alt went down: a new code starts, whatever was typed before.
    void AltPressed();

    // A digit typed on the numeric keypad. Returns true when it belongs to a
    // code (Alt is held), so the key must not act as anything else.
    bool KeypadDigit(int digit);

    // Any other key pressed while Alt is held ends the code without a result.
    void OtherKeyPressed();

    // Alt came up: the code typed since it went down, if any. Codes wrap
    // modulo 256, and a code of 0 gives no character.
    [[nodiscard]] std::optional<ComposedCode> AltReleased();

    [[nodiscard]] bool IsComposing() const { return m_altDown && m_valid; }

private:
    bool m_altDown = false;
    bool m_valid = false;
    int m_digitCount = 0;
    bool m_leadingZero = false;
    unsigned m_value = 0;
};

} // namespace quorvane
