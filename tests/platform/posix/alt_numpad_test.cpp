#include "platform/posix/alt_numpad.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

// Types the digits of `keys` with Alt held; a '+' in `keys` stands for a
// key that is not on the keypad.
std::optional<ComposedCode> Compose(AltNumpadComposer &composer, const std::string &keys)
{
    composer.AltPressed();
    for (char k : keys) {
        if (k == '+')
            composer.OtherKeyPressed();
        else
            EXPECT_TRUE(composer.KeypadDigit(k - '0'));
    }
    return composer.AltReleased();
}

struct ComposeCase {
    const char *keys;
    std::optional<ComposedCode> expected;
};

class AltNumpadCompose : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(AltNumpadCompose, GivesTheCodeWhenAltIsReleased)
{
    AltNumpadComposer composer;
    EXPECT_EQ(Compose(composer, GetParam().keys), GetParam().expected) << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, AltNumpadCompose,
    ::testing::Values(
        ComposeCase{"65", ComposedCode{65, true}},      // OEM page
        ComposeCase{"065", ComposedCode{65, false}},    // leading zero: ANSI page
        ComposeCase{"0182", ComposedCode{182, false}},
        ComposeCase{"20", ComposedCode{20, true}},      // below 32 still arrives
        ComposeCase{"321", ComposedCode{65, true}},     // wraps modulo 256
        ComposeCase{"0000000065", ComposedCode{65, false}},
        ComposeCase{"99999999999999", ComposedCode{static_cast<std::uint8_t>(99999999999999ULL % 256), true}},
        ComposeCase{"", std::nullopt},                  // Alt alone
        ComposeCase{"0", std::nullopt},                 // code 0 is no character
        ComposeCase{"256", std::nullopt},
        ComposeCase{"6+5", std::nullopt},               // another key cancels
        ComposeCase{"+65", std::nullopt}));

TEST(AltNumpadComposer, DigitsWithoutAltAreNotTaken)
{
    AltNumpadComposer composer;
    EXPECT_FALSE(composer.KeypadDigit(6));
    EXPECT_FALSE(composer.IsComposing());
    EXPECT_EQ(composer.AltReleased(), std::nullopt);
}

TEST(AltNumpadComposer, EachAltPressStartsAFreshCode)
{
    AltNumpadComposer composer;
    EXPECT_EQ(Compose(composer, "6+"), std::nullopt);
    EXPECT_EQ(Compose(composer, "66"), (ComposedCode{66, true}));
    // After the release digits are plain keys again.
    EXPECT_FALSE(composer.KeypadDigit(1));
    EXPECT_EQ(composer.AltReleased(), std::nullopt);
}

TEST(AltNumpadComposer, IsComposingOnlyWhileAltIsHeld)
{
    AltNumpadComposer composer;
    composer.AltPressed();
    EXPECT_TRUE(composer.IsComposing());
    composer.OtherKeyPressed();
    EXPECT_FALSE(composer.IsComposing());
    composer.AltPressed();
    EXPECT_TRUE(composer.KeypadDigit(1));
    EXPECT_TRUE(composer.IsComposing());
    (void)composer.AltReleased();
    EXPECT_FALSE(composer.IsComposing());
}

} // namespace
} // namespace quorvane
