#pragma once
// The modifier set that comes with a key or mouse event: the modifier keys,
// and for mouse events also the buttons held and the double-click flag.

#include <cstdint>

namespace quorvane {

enum class ShiftFlag : std::uint8_t {
    Shift = 1 << 0,
    Alt = 1 << 1,
    Ctrl = 1 << 2,
    Left = 1 << 3,
    Right = 1 << 4,
    Middle = 1 << 5,
    Double = 1 << 6,
};

class ShiftState {
public:
    constexpr ShiftState() = default;
    constexpr ShiftState(ShiftFlag flag) : m_bits(static_cast<std::uint8_t>(flag)) {}

    [[nodiscard]] constexpr bool Has(ShiftFlag flag) const
    {
        return (m_bits & static_cast<std::uint8_t>(flag)) != 0;
    }
    [[nodiscard]] constexpr bool Empty() const { return m_bits == 0; }

    constexpr ShiftState &operator|=(ShiftState other)
    {
        m_bits |= other.m_bits;
        return *this;
    }
    [[nodiscard]] constexpr ShiftState Without(ShiftFlag flag) const
    {
        ShiftState s = *this;
        s.m_bits &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(flag));
        return s;
    }

    friend constexpr ShiftState operator|(ShiftState a, ShiftState b) { return a |= b; }
    friend constexpr bool operator==(ShiftState, ShiftState) = default;

private:
    std::uint8_t m_bits = 0;
};

constexpr ShiftState operator|(ShiftFlag a, ShiftFlag b)
{
    return ShiftState(a) | ShiftState(b);
}

} // namespace quorvane
