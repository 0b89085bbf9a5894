#pragma once
// The state of the keyboard's keys and the mouse buttons as the user-interface
// thread sees it while it handles an input event: a key or button counts as
// down from the moment its press is handled, its own press included, until its
// release is handled. One state serves the whole thread, as on the system the
// editor was first written for.

#include "platform/posix/shift_state.h"
#include "platform/posix/virtual_key.h"

#include <array>
#include <cstdint>

class QEvent;

namespace quorvane {

class KeyState {
public:
    // Bits of a key's state word: held down, and toggled by every press.
    static constexpr std::uint16_t kDown = 0x8000;
    static constexpr std::uint16_t kToggled = 0x0001;

    [[nodiscard]] static KeyState &Instance();

    // Brings the state in line with a key or mouse event that is about to be
    // handled; other events leave it alone. Modifier keys follow the event's
    // modifier set, except that a modifier's own press or release counts
    // at once; mouse buttons follow the event's buttons. Auto-repeat releases
    // are not releases.
    void Observe(const QEvent &event);

    void Press(vk::Code key);
    void Release(vk::Code key);
    // Everything up, toggles cleared.
    void Reset();

    [[nodiscard]] std::uint16_t Get(vk::Code key) const;
    [[nodiscard]] bool IsDown(vk::Code key) const { return (Get(key) & kDown) != 0; }

    // Shift, Ctrl and Alt as they are held now: the modifier set of a key
    // event, so that the Shift key's own press comes with Shift.
    [[nodiscard]] ShiftState Modifiers() const;

private:
    KeyState() = default;
    void SetDown(vk::Code key, bool down);

    std::array<std::uint16_t, vk::Count> m_state{};
};

// The state word of a key: bit 15 while it is held, bit 0 toggled by presses.
[[nodiscard]] std::uint16_t GetKeyState(vk::Code key);

// True while the key or mouse button is held: some bit other than the toggle
// bit is set.
[[nodiscard]] bool KeyIsDown(vk::Code key);

} // namespace quorvane
