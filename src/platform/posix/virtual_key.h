#pragma once
// Key codes as the editor's key handling speaks of them: the 16-bit codes of
// the keyboard's keys by position (letters and digits are their upper-case
// ASCII codes), plus the three mouse buttons, whose state is asked the same way.

#include <cstdint>

namespace quorvane::vk {

using Code = std::uint16_t;

inline constexpr Code None = 0;
inline constexpr Code LButton = 1;
inline constexpr Code RButton = 2;
inline constexpr Code MButton = 4;
inline constexpr Code Back = 8;
inline constexpr Code Tab = 9;
inline constexpr Code Clear = 12;
inline constexpr Code Return = 13;
inline constexpr Code Shift = 16;
inline constexpr Code Control = 17;
inline constexpr Code Menu = 18; // Alt
inline constexpr Code Pause = 19;
inline constexpr Code Capital = 20;
inline constexpr Code Escape = 27;
inline constexpr Code Space = 32;
inline constexpr Code Prior = 33; // Page Up
inline constexpr Code Next = 34;  // Page Down
inline constexpr Code End = 35;
inline constexpr Code Home = 36;
inline constexpr Code Left = 37;
inline constexpr Code Up = 38;
inline constexpr Code Right = 39;
inline constexpr Code Down = 40;
inline constexpr Code Snapshot = 44;
inline constexpr Code Insert = 45;
inline constexpr Code Delete = 46;
inline constexpr Code Key0 = 48; // '0' to '9' are 48 to 57
inline constexpr Code KeyA = 65; // 'A' to 'Z' are 65 to 90
inline constexpr Code LWin = 91;
inline constexpr Code Apps = 93;
inline constexpr Code Numpad0 = 96; // keypad digits are 96 to 105
inline constexpr Code Multiply = 106;
inline constexpr Code Add = 107;
inline constexpr Code Subtract = 109;
inline constexpr Code Decimal = 110;
inline constexpr Code Divide = 111;
inline constexpr Code F1 = 112; // F1 to F24 are 112 to 135
inline constexpr Code NumLock = 144;
inline constexpr Code Scroll = 145;
// The right Alt key as AltGr: a level shift for characters, not Alt.
inline constexpr Code RMenu = 165;

inline constexpr Code Count = 256;

} // namespace quorvane::vk
