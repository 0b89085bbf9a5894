/*
 * Feeds hand-made Qt key, mouse and wheel events to the one shared KeyState and checks which keys
 * it then reports as held or toggled. The fixture's helpers build an event and pass it straight to
 * Observe, so no window or event loop takes part. KeyState outlives a single test, which is why it
 * is reset on both sides of each. The tables at the end need no such state: they hand single
 * events to VirtualKeyOf and KeypadDigitOf and compare the results.
 */
#include "platform/toolkit/key_event_codes.h"
#include "platform/toolkit/key_state.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

class KeyStateTest : public ::testing::Test {
protected:
    void SetUp() override { KeyState::Instance().Reset(); }
    void TearDown() override { KeyState::Instance().Reset(); }

    // The modifier set goes into the event as given, with nothing added for a modifier key, so
    // each test has to state the set the platform would send.
    static void Key(QEvent::Type type, int key, Qt::KeyboardModifiers mods, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, mods, QString(), autoRepeat);
        KeyState::Instance().Observe(event);
    }
    // `button` is the one that changed, `buttons` the whole set held after the change; on a
    // release the released button is therefore no longer in it.
    static void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(1, 1), QPointF(1, 1), button, buttons, mods);
        KeyState::Instance().Observe(event);
    }
};

TEST_F(KeyStateTest, ShiftCountsAsHeldWhileItsOwnPressIsHandled)
{
    // The press of a modifier arrives with the modifier set as it was before.
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    // The event itself says that Shift is not held, so the key being pressed has to outweigh the
    // modifier set that comes with it.
    EXPECT_TRUE(KeyIsDown(vk::Shift));
    EXPECT_EQ(KeyState::Instance().Modifiers(), ShiftState(ShiftFlag::Shift));

    Key(QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(KeyIsDown(vk::Shift));
    EXPECT_TRUE(KeyIsDown(vk::End));

    // ... and its release with the modifier still in the set.
    Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(KeyIsDown(vk::Shift));
    EXPECT_TRUE(KeyState::Instance().Modifiers().Empty());
}

TEST_F(KeyStateTest, ModifiersPressedInEitherOrderAddUp)
{
    Key(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
    // The second press names only Ctrl in its set. Shift comes from the key, and the result has to
    // be the union of the two.
    EXPECT_EQ(KeyState::Instance().Modifiers(), ShiftFlag::Ctrl | ShiftFlag::Shift);
    Key(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(KeyIsDown(vk::Menu));
}

TEST_F(KeyStateTest, AKeyEventCorrectsModifiersReleasedUnseen)
{
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    // Shift came up while another window had the keyboard.
    Key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // A is no modifier, so its empty set is believed over the recorded Shift, which makes good the
    // release that was never observed.
    EXPECT_FALSE(KeyIsDown(vk::Shift));
    EXPECT_TRUE(KeyIsDown(vk::KeyA));
}

TEST_F(KeyStateTest, AutoRepeatReleasesDoNotReleaseTheKey)
{
    Key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Holding a key down can arrive as flagged release and press pairs. Only the unflagged release
    // further down means that the key came up.
    Key(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, true);
    Key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, true);
    EXPECT_TRUE(KeyIsDown(vk::Down));
    Key(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    EXPECT_FALSE(KeyIsDown(vk::Down));
}

TEST_F(KeyStateTest, ToggleBitAloneIsNotDown)
{
    Key(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // Each fresh press flips the toggle bit: the first sets it, the release clears kDown alone,
    // and the second press flips it back, which leaves 0 at the end. A state that is not zero thus
    // does not mean held, and KeyIsDown has to look at kDown only.
    EXPECT_EQ(GetKeyState(vk::Insert), KeyState::kDown | KeyState::kToggled);
    Key(QEvent::KeyRelease, Qt::Key_Insert, Qt::NoModifier);
    EXPECT_EQ(GetKeyState(vk::Insert), KeyState::kToggled);
    EXPECT_FALSE(KeyIsDown(vk::Insert));
    Key(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    Key(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier, true); // repeats do not toggle
    Key(QEvent::KeyRelease, Qt::Key_Insert, Qt::NoModifier);
    EXPECT_EQ(GetKeyState(vk::Insert), 0);
}

TEST_F(KeyStateTest, MouseButtonsFollowTheEventsButtons)
{
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(KeyIsDown(vk::LButton));
    EXPECT_TRUE(KeyIsDown(vk::Shift));
    // A key event says nothing about buttons: the left button stays held.
    Key(QEvent::KeyPress, Qt::Key_Control, Qt::ShiftModifier);
    EXPECT_TRUE(KeyIsDown(vk::LButton));
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_TRUE(KeyIsDown(vk::RButton));
    // Modifiers in a mouse event count as the current ones too: this press carried none, so the
    // Shift held until now is dropped.
    EXPECT_FALSE(KeyIsDown(vk::Shift));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::RightButton);
    EXPECT_FALSE(KeyIsDown(vk::LButton));
    EXPECT_TRUE(KeyIsDown(vk::RButton));
    EXPECT_FALSE(KeyIsDown(vk::MButton));
}

TEST_F(KeyStateTest, WheelCarriesModifiers)
{
    // No key press comes first, so Shift can only be learned from the wheel event's own modifiers.
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
    KeyState::Instance().Observe(wheel);
    EXPECT_TRUE(KeyIsDown(vk::Shift));
}

struct KeyCodeCase {
    int key;
    Qt::KeyboardModifiers mods;
    // Native code of the physical key; 0 where the Qt key alone has to settle the result.
    quint32 scanCode;
    vk::Code expected;
};

class KeyCodeTest : public ::testing::TestWithParam<KeyCodeCase> {};

TEST_P(KeyCodeTest, MapsQtKeysToPositionCodes)
{
    const KeyCodeCase &c = GetParam();
    // This constructor takes the native scan code, virtual key and modifiers last; the cases vary
    // only the first of the three.
    QKeyEvent event(QEvent::KeyPress, c.key, c.mods, c.scanCode, 0, 0);
    EXPECT_EQ(VirtualKeyOf(event), c.expected) << "Qt key 0x" << std::hex << c.key;
}

// Letters and digits expect their ASCII codes: T is 84, 5 is 53, and Shift+5 arriving as Percent
// is still 53. Scan codes 11 and 12 give 50 and 51, the codes of 2 and 3, whatever character the
// layout puts there. Keypad digits count up from Numpad0, while End from the keypad keeps its
// plain code.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCodeTest,
    ::testing::Values(
        KeyCodeCase{Qt::Key_Insert, Qt::NoModifier, 0, vk::Insert},
        KeyCodeCase{Qt::Key_Backspace, Qt::NoModifier, 0, vk::Back},
        KeyCodeCase{Qt::Key_Backtab, Qt::ShiftModifier, 0, vk::Tab},
        KeyCodeCase{Qt::Key_T, Qt::ControlModifier, 0, 84},
        KeyCodeCase{Qt::Key_5, Qt::ControlModifier, 0, 53},
        KeyCodeCase{Qt::Key_Percent, Qt::ShiftModifier | Qt::ControlModifier, 0, 53},
        // A layout with another character on the digit row: the key's position counts.
        KeyCodeCase{Qt::Key_Eacute, Qt::NoModifier, 11, 50},
        KeyCodeCase{Qt::Key_section, Qt::ShiftModifier, 12, 51},
        KeyCodeCase{Qt::Key_0, Qt::KeypadModifier, 0, vk::Numpad0},
        KeyCodeCase{Qt::Key_7, Qt::KeypadModifier, 0, vk::Numpad0 + 7},
        KeyCodeCase{Qt::Key_End, Qt::KeypadModifier, 0, vk::End},
        KeyCodeCase{Qt::Key_PageDown, Qt::NoModifier, 0, vk::Next},
        KeyCodeCase{Qt::Key_Alt, Qt::NoModifier, 0, vk::Menu},
        KeyCodeCase{Qt::Key_F5, Qt::NoModifier, 0, vk::F1 + 4},
        KeyCodeCase{Qt::Key_Launch0, Qt::NoModifier, 0, vk::None}));

TEST(KeypadDigit, DigitsAndTheirCursorKeysWithNumLockOff)
{
    // KeypadModifier decides between twins: PageUp with it is the keypad's 9, without it the
    // separate cursor key, which has no digit. Plus shows that the modifier alone is not enough.
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        std::optional<int> digit;
    } cases[] = {
        {Qt::Key_3, Qt::KeypadModifier, 3},
        {Qt::Key_3, Qt::NoModifier, std::nullopt}, // digit row
        {Qt::Key_Insert, Qt::KeypadModifier, 0},
        {Qt::Key_End, Qt::KeypadModifier, 1},
        {Qt::Key_Clear, Qt::KeypadModifier, 5},
        {Qt::Key_PageUp, Qt::KeypadModifier, 9},
        {Qt::Key_PageUp, Qt::NoModifier, std::nullopt},
        {Qt::Key_Plus, Qt::KeypadModifier, std::nullopt},
    };
    for (const auto &c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(KeypadDigitOf(event), c.digit) << "Qt key 0x" << std::hex << c.key;
    }
}

} // namespace
} // namespace quorvane
