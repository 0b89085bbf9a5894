/*
 * Keeps one state word per key code and updates it from Qt events. Observe copies the event's
 * modifier and button sets, and for a key event the key itself, through SetDown, which alone
 * decides when the held and toggle bits change. GetKeyState and KeyIsDown read the one shared
 * instance, so an event must be observed before code that handles it asks. There is no locking;
 * all use belongs on one thread.
 */
#include "platform/toolkit/key_state.h"

#include "platform/toolkit/key_event_codes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace quorvane {

KeyState &KeyState::Instance()
{
    static KeyState state;
    return state;
}

void KeyState::SetDown(vk::Code key, bool down)
{
    // Keys without a code end here, so Observe can pass on whatever VirtualKeyOf returns.
    if (key == vk::None || key >= vk::Count)
        return;
    std::uint16_t &word = m_state[key];
    // Only the change from up to down flips the toggle, so repeated presses and syncs leave it
    // alone. From 0, press gives 0x8001, release 0x0001, the next press 0x8000.
    if (down && (word & kDown) == 0)
        word ^= kToggled;
    word = down ? static_cast<std::uint16_t>(word | kDown) : static_cast<std::uint16_t>(word & ~kDown);
}

void KeyState::Press(vk::Code key)
{
    SetDown(key, true);
}

void KeyState::Release(vk::Code key)
{
    SetDown(key, false);
}

void KeyState::Reset()
{
    m_state.fill(0);
}

std::uint16_t KeyState::Get(vk::Code key) const
{
    return key < vk::Count ? m_state[key] : 0;
}

ShiftState KeyState::Modifiers() const
{
    ShiftState s;
    if (IsDown(vk::Shift))
        s |= ShiftFlag::Shift;
    if (IsDown(vk::Control))
        s |= ShiftFlag::Ctrl;
    if (IsDown(vk::Menu))
        s |= ShiftFlag::Alt;
    return s;
}

void KeyState::Observe(const QEvent &event)
{
    // Run for each key, mouse and wheel event handled below, so a modifier whose release was never
    // seen is put right by the next one.
    const auto syncModifiers = [this](Qt::KeyboardModifiers modifiers) {
        const ShiftState held = ShiftStateOf(modifiers);
        SetDown(vk::Shift, held.Has(ShiftFlag::Shift));
        SetDown(vk::Control, held.Has(ShiftFlag::Ctrl));
        SetDown(vk::Menu, held.Has(ShiftFlag::Alt));
    };
    const auto syncButtons = [this](Qt::MouseButtons buttons) {
        const ShiftState held = ShiftStateOf(buttons);
        SetDown(vk::LButton, held.Has(ShiftFlag::Left));
        SetDown(vk::RButton, held.Has(ShiftFlag::Right));
        SetDown(vk::MButton, held.Has(ShiftFlag::Middle));
    };

    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto &key = static_cast<const QKeyEvent &>(event);
        const bool press = event.type() == QEvent::KeyPress;
        // A held key can repeat as pairs of release and press; taking those releases as real would
        // flip the toggle at each repeat.
        if (!press && key.isAutoRepeat())
            return;
        // The modifier set of a key event tells the modifiers as they were
        // before this key, so the key's own change is applied after it.
        syncModifiers(key.modifiers());
        SetDown(VirtualKeyOf(key), press);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto &mouse = static_cast<const QMouseEvent &>(event);
        syncModifiers(mouse.modifiers());
        // Qt's set already includes a button just pressed and leaves out one just released, so no
        // extra step is needed as for keys.
        syncButtons(mouse.buttons());
        break;
    }
    case QEvent::Wheel: {
        const auto &wheel = static_cast<const QWheelEvent &>(event);
        syncModifiers(wheel.modifiers());
        syncButtons(wheel.buttons());
        break;
    }
    default:
        break;
    }
}

std::uint16_t GetKeyState(vk::Code key)
{
    return KeyState::Instance().Get(key);
}

bool KeyIsDown(vk::Code key)
{
    return GetKeyState(key) > 1;
}

} // namespace quorvane
