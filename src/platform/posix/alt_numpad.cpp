/*
 * Collects keypad digits between Alt down and Alt up into one byte, with the first digit choosing
 * the code page. Another key spoils the code until Alt is pressed again.
 */
#include "platform/posix/alt_numpad.h"

namespace quorvane {

void AltNumpadComposer::AltPressed()
{
    m_altDown = true;
    m_valid = true;
    m_digitCount = 0;
    m_leadingZero = false;
    m_value = 0;
}

bool AltNumpadComposer::KeypadDigit(int digit)
{
    if (!m_altDown || digit < 0 || digit > 9)
        return false;
    // Only the first digit decides: 0233 gives 233 in the ANSI page, while 300 gives 300 - 256 =
    // 44 in the OEM page.
    if (m_digitCount == 0)
        m_leadingZero = digit == 0;
    ++m_digitCount;
    // Only the value modulo 256 matters, so keep it small however many
    // digits arrive.
    m_value = (m_value * 10 + static_cast<unsigned>(digit)) % 256;
    return true;
}

void AltNumpadComposer::OtherKeyPressed()
{
    m_valid = false;
}

std::optional<ComposedCode> AltNumpadComposer::AltReleased()
{
    const bool deliver = m_altDown && m_valid && m_digitCount > 0 && m_value != 0;
    m_altDown = false;
    m_valid = false;
    if (!deliver)
        return std::nullopt;
    return ComposedCode{static_cast<std::uint8_t>(m_value), !m_leadingZero};
}

} // namespace quorvane
