/*
 * Checks two conversions to a single Windows-1252 byte: CharMessageOf takes a key press,
 * ComposedToAnsi a code flagged as OEM or ANSI. They part ways on a character the page lacks: the
 * first gives no value, the second gives '?'. Both tests run from a table of inputs and expected
 * results, so a new case is a new row.
 */
#include "platform/toolkit/char_message.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct CharCase {
    const char *name;
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    // Empty when the key types nothing, which is not the same as typing a byte 0.
    std::optional<std::uint8_t> expected;
};

class CharMessageTest : public ::testing::TestWithParam<CharCase> {};

TEST_P(CharMessageTest, TypesOneAnsiByteOrNothing)
{
    const CharCase &c = GetParam();
    // The event is built by hand and passed straight in, so no keyboard layout plays a part and a
    // row may pair a key with a text that disagrees with it.
    QKeyEvent event(QEvent::KeyPress, c.key, c.mods, c.text);
    EXPECT_EQ(CharMessageOf(event), c.expected) << c.name;
}

// With Ctrl alone or with Shift, the byte follows the key and not the text: T is 0x54, less 0x40
// is 0x14, whether the text is "\x14", "t" or "T". With Ctrl and Alt together the text counts
// again, so U+20AC gives 0x80. The tests are named by index because the row names hold spaces and
// signs that a test name may not have.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharMessageTest,
    ::testing::Values(
        CharCase{"letter", Qt::Key_A, Qt::NoModifier, "a", 0x61},
        CharCase{"shifted letter", Qt::Key_A, Qt::ShiftModifier, "A", 0x41},
        CharCase{"euro sign", Qt::Key_E, Qt::NoModifier, QString(QChar(0x20AC)), 0x80},
        CharCase{"e acute", Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)), 0xE9},
        CharCase{"question mark, not the substitute", Qt::Key_Question, Qt::ShiftModifier, "?", 0x3F},
        CharCase{"Cyrillic letter: not in the page", Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x416)),
                 std::nullopt},
        CharCase{"character beyond 16 bits", Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(U"\U0001F600"),
                 std::nullopt},
        CharCase{"two characters", Qt::Key_unknown, Qt::NoModifier, "ab", std::nullopt},
        CharCase{"no text", Qt::Key_Left, Qt::NoModifier, "", std::nullopt},
        CharCase{"Ctrl+letter", Qt::Key_T, Qt::ControlModifier, "\x14", 0x14},
        CharCase{"Ctrl+letter whatever the text", Qt::Key_T, Qt::ControlModifier, "t", 0x14},
        CharCase{"Ctrl+Shift+letter", Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, "T", 0x14},
        CharCase{"Ctrl+bracket", Qt::Key_BracketLeft, Qt::ControlModifier, "\x1b", 0x1B},
        CharCase{"Ctrl+digit types nothing", Qt::Key_5, Qt::ControlModifier, "\x1d", std::nullopt},
        CharCase{"Shift+Tab types a tab", Qt::Key_Backtab, Qt::ShiftModifier, "", 0x09},
        CharCase{"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", 0x08},
        CharCase{"delete types nothing", Qt::Key_Delete, Qt::NoModifier, "\x7f", std::nullopt},
        CharCase{"Alt+letter is a menu key", Qt::Key_F, Qt::AltModifier, "f", std::nullopt},
        CharCase{"Ctrl+Alt types", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, QString(QChar(0x20AC)),
                 0x80}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

// The flag matters where the two pages disagree: 130 becomes 0xE9 when read as OEM but stays 130 =
// 0x82 as ANSI, while 65 is 'A' either way.
TEST(ComposedToAnsi, ConvertsOemCodesAndKeepsAnsiCodes)
{
    const struct {
        ComposedCode code;
        std::uint8_t expected;
    } cases[] = {
        {{65, true}, 'A'},
        {{65, false}, 'A'},
        {{130, true}, 0xE9},  // e acute in code page 437
        {{130, false}, 0x82}, // low quotation mark in Windows-1252
        {{20, true}, 0x14},   // control codes stay
        {{0xB0, true}, '?'},  // a shade block: no ANSI character
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComposedToAnsi(c.code), c.expected) << int(c.code.code) << (c.code.oem ? " OEM" : " ANSI");
}

} // namespace
} // namespace quorvane
