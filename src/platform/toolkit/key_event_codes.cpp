/*
 * Finds a key's code by a fixed series of attempts: keypad keys, then digits, letters and function
 * keys, then a table of named keys, then the position on the digit row, and last the characters of
 * a US keyboard. The first match wins, so the order is part of the result and moving a step
 * changes codes. Mouse buttons and modifier sets are translated flag by flag. No function here
 * keeps state; the answer depends on the argument alone.
 */
#include "platform/toolkit/key_event_codes.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <utility>

namespace quorvane {
namespace {

// Several Qt keys may share a code, as Return and Enter do, so the table cannot be read backwards.
// It is searched before the scan code, so a key listed here keeps its code even where a layout
// puts it on the digit row. The count must follow the rows.
constexpr std::array<std::pair<int, vk::Code>, 39> kNamedKeys{{
    {Qt::Key_Backspace, vk::Back},
    {Qt::Key_Tab, vk::Tab},
    {Qt::Key_Backtab, vk::Tab}, // Shift+Tab
    {Qt::Key_Clear, vk::Clear},
    {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},
    {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control},
    {Qt::Key_Alt, vk::Menu},
    {Qt::Key_AltGr, vk::RMenu},
    {Qt::Key_Pause, vk::Pause},
    {Qt::Key_CapsLock, vk::Capital},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},
    {Qt::Key_PageUp, vk::Prior},
    {Qt::Key_PageDown, vk::Next},
    {Qt::Key_End, vk::End},
    {Qt::Key_Home, vk::Home},
    {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down},
    {Qt::Key_Print, vk::Snapshot},
    {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},
    {Qt::Key_Meta, vk::LWin},
    {Qt::Key_Super_L, vk::LWin},
    {Qt::Key_Menu, vk::Apps},
    {Qt::Key_NumLock, vk::NumLock},
    {Qt::Key_ScrollLock, vk::Scroll},
    // Punctuation keys of a US keyboard, shifted and not.
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
}};

// Keypad keys as Num Lock off delivers them, in digit order.
constexpr std::array<int, 10> kKeypadCursorKeys{
    Qt::Key_Insert, Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left,
    Qt::Key_Clear, Qt::Key_Right, Qt::Key_Home, Qt::Key_Up, Qt::Key_PageUp};

// The shifted digits of a US keyboard, in digit order.
constexpr std::array<int, 10> kShiftedDigits{
    Qt::Key_ParenRight, Qt::Key_Exclam, Qt::Key_At, Qt::Key_NumberSign, Qt::Key_Dollar,
    Qt::Key_Percent, Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk, Qt::Key_ParenLeft};

// X servers number the keys of the digit row 10 ('1') to 19 ('0') in every
// layout, which tells the digit when the layout puts another character there.
std::optional<int> DigitRowOfScanCode(quint32 scanCode)
{
    if (scanCode < 10 || scanCode > 19)
        return std::nullopt;
    // Scan code 10 gives 1 and 18 gives 9; for 19 the remainder turns 10 into 0.
    return static_cast<int>((scanCode - 9) % 10);
}

vk::Code Digit(int d)
{
    // Relies on the digit codes following one another from vk::Key0; d must be 0 to 9.
    return static_cast<vk::Code>(vk::Key0 + d);
}

} // namespace

std::optional<int> KeypadDigitOf(const QKeyEvent &event)
{
    // The Home key of the cursor block and keypad 7 without Num Lock have the same Qt key; only
    // this flag tells them apart.
    if (!event.modifiers().testFlag(Qt::KeypadModifier))
        return std::nullopt;
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    const auto it = std::find(kKeypadCursorKeys.begin(), kKeypadCursorKeys.end(), key);
    if (it == kKeypadCursorKeys.end())
        return std::nullopt;
    // The position in the array is the digit: Key_Home stands at index 7, so it is keypad 7.
    return static_cast<int>(it - kKeypadCursorKeys.begin());
}

vk::Code VirtualKeyOf(const QKeyEvent &event)
{
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    // Must come first: the keypad's 5 and minus would otherwise match the plain digit and
    // punctuation keys below and lose their own codes.
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return static_cast<vk::Code>(vk::Numpad0 + (key - Qt::Key_0));
        switch (key) {
        case Qt::Key_Asterisk: return vk::Multiply;
        case Qt::Key_Plus: return vk::Add;
        case Qt::Key_Minus: return vk::Subtract;
        // The keypad's decimal key gives a period or a comma depending on the layout; both are the
        // same key.
        case Qt::Key_Period:
        case Qt::Key_Comma: return vk::Decimal;
        case Qt::Key_Slash: return vk::Divide;
        default: break; // cursor keys of the keypad act as the cursor keys
        }
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return Digit(key - Qt::Key_0);
    // Qt reports a letter key as Key_A to Key_Z with or without Shift, so both cases end here.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<vk::Code>(vk::KeyA + (key - Qt::Key_A));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<vk::Code>(vk::F1 + (key - Qt::Key_F1));
    const auto named = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                    [key](const auto &entry) { return entry.first == key; });
    if (named != kNamedKeys.end())
        return named->second;
    // Shift+5 on a US keyboard arrives as Key_Percent with scan code 14, which gives 5. On a
    // German one Shift+7 arrives as Key_Slash with scan code 16; it gives 7 because this runs
    // before the slash is looked at below.
    if (const auto digit = DigitRowOfScanCode(event.nativeScanCode()))
        return Digit(*digit);
    // Helps when the scan code tells nothing, such as 0 in an event made by the program:
    // Key_Percent stands at index 5 and gives 5.
    const auto shifted = std::find(kShiftedDigits.begin(), kShiftedDigits.end(), key);
    if (shifted != kShiftedDigits.end())
        return Digit(static_cast<int>(shifted - kShiftedDigits.begin()));
    switch (key) {
    // The same code as Key_Equal in the table, since both characters are on one US key. The
    // keypad's plus has already returned vk::Add.
    case Qt::Key_Plus: return 187;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return vk::None;
    }
}

vk::Code VirtualKeyOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return vk::LButton;
    case Qt::RightButton: return vk::RButton;
    case Qt::MiddleButton: return vk::MButton;
    default: return vk::None;
    }
}

ShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers)
{
    // Other flags, such as Meta and the keypad's, have no counterpart here and are dropped.
    ShiftState s;
    if (modifiers.testFlag(Qt::ShiftModifier))
        s |= ShiftFlag::Shift;
    if (modifiers.testFlag(Qt::ControlModifier))
        s |= ShiftFlag::Ctrl;
    if (modifiers.testFlag(Qt::AltModifier))
        s |= ShiftFlag::Alt;
    return s;
}

ShiftState ShiftStateOf(Qt::MouseButtons buttons)
{
    ShiftState s;
    if (buttons.testFlag(Qt::LeftButton))
        s |= ShiftFlag::Left;
    if (buttons.testFlag(Qt::RightButton))
        s |= ShiftFlag::Right;
    if (buttons.testFlag(Qt::MiddleButton))
        s |= ShiftFlag::Middle;
    return s;
}

Qt::KeyboardModifiers QtModifiersOf(ShiftState shift)
{
    // Undoes ShiftStateOf for the three keyboard modifiers; mouse buttons in the set are left out.
    Qt::KeyboardModifiers mods;
    if (shift.Has(ShiftFlag::Shift))
        mods |= Qt::ShiftModifier;
    if (shift.Has(ShiftFlag::Ctrl))
        mods |= Qt::ControlModifier;
    if (shift.Has(ShiftFlag::Alt))
        mods |= Qt::AltModifier;
    return mods;
}

} // namespace quorvane
