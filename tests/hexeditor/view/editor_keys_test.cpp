// The editor's key table: which key with which modifiers runs which command,
// that every row is reached by its own keys (no row before it takes them),
// and how the list of keyboard commands names each row's keys.
#include "hexeditor/view/editor_keys.h"

#include "support/case_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace quorvane {
namespace {

constexpr ShiftState kNone{};
constexpr ShiftState kShift{ShiftFlag::Shift};
constexpr ShiftState kCtrl{ShiftFlag::Ctrl};
constexpr ShiftState kAlt{ShiftFlag::Alt};
constexpr ShiftState kCtrlShift = ShiftFlag::Ctrl | ShiftFlag::Shift;
constexpr ShiftState kCtrlAlt = ShiftFlag::Ctrl | ShiftFlag::Alt;

// Takes capital letters only and counts on the letter key codes being consecutive: 'Z' gives KeyA
// + 25.
constexpr vk::Code Letter(char c)
{
    return static_cast<vk::Code>(vk::KeyA + (c - 'A'));
}

struct CommandCase {
    const char *name;
    vk::Code key;
    ShiftState shift;
    // Empty when no row of the table takes the key with these modifiers.
    std::optional<EditorCommand> command;
};

class KeyCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(KeyCommand, IsTheFirstRowThatTakesTheKey)
{
    const CommandCase &c = GetParam();
    EXPECT_EQ(EditorCommandFor(c.key, c.shift), c.command);
}

using enum EditorCommand;

// Several cases pair one key with different modifiers to pin down where a match ends. Delete with
// Ctrl alone removes the selection, yet adding Shift falls back to plain Delete. Extra modifiers
// are not treated alike for all keys: Ctrl+Alt+Home still goes to the document's start, but
// Ctrl+Alt+Z runs nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyCommand,
    ::testing::Values(
        CommandCase{"insert with anything", vk::Insert, kCtrlShift, ToggleInsert},
        CommandCase{"backspace with anything", vk::Back, kAlt, Backspace},
        CommandCase{"ctrl delete", vk::Delete, kCtrl, RemoveSelection},
        CommandCase{"ctrl shift delete is delete", vk::Delete, kCtrlShift, Delete},
        CommandCase{"delete", vk::Delete, kNone, Delete},
        CommandCase{"ctrl z", Letter('Z'), kCtrl, Undo},
        CommandCase{"ctrl y", Letter('Y'), kCtrl, Redo},
        CommandCase{"ctrl shift z", Letter('Z'), kCtrlShift, Redo},
        CommandCase{"ctrl alt z is nothing", Letter('Z'), kCtrlAlt, std::nullopt},
        CommandCase{"ctrl c", Letter('C'), kCtrl, Copy},
        CommandCase{"ctrl v", Letter('V'), kCtrl, Paste},
        CommandCase{"ctrl shift v is nothing", Letter('V'), kCtrlShift, std::nullopt},
        CommandCase{"c is a character", Letter('C'), kNone, std::nullopt},
        CommandCase{"ctrl shift page up", vk::Prior, kCtrlShift, FirstVisibleRow},
        CommandCase{"shift page down", vk::Next, kShift, PageDown},
        CommandCase{"ctrl alt home", vk::Home, kCtrlAlt, DocumentStart},
        CommandCase{"shift end", vk::End, kShift, RowEnd},
        CommandCase{"shift left", vk::Left, kShift, Left},
        CommandCase{"ctrl left is the grid's", vk::Left, kCtrl, ColumnsLeft},
        CommandCase{"ctrl right", vk::Right, kCtrl, RowLastCharacter},
        CommandCase{"ctrl down is the grid's", vk::Down, kCtrl, ScrollRow},
        CommandCase{"ctrl shift t", Letter('T'), kCtrlShift, SwitchPane},
        CommandCase{"t is a character", Letter('T'), kNone, std::nullopt},
        CommandCase{"shift tab", vk::Tab, kShift, SwitchPane},
        CommandCase{"ctrl tab is nothing", vk::Tab, kCtrl, std::nullopt},
        CommandCase{"ctrl shift 5", vk::Key0 + 5, kCtrlShift, SetMarker},
        CommandCase{"ctrl 9", vk::Key0 + 9, kCtrl, GoToMarker},
        CommandCase{"ctrl alt 5 is nothing", vk::Key0 + 5, kCtrlAlt, std::nullopt},
        CommandCase{"shift alone", vk::Shift, kShift, StartSelecting},
        CommandCase{"shift after ctrl is nothing", vk::Shift, kCtrlShift, std::nullopt}),
    testing::CaseNameOf{});

// The modifiers a row's keys are pressed with, by its rule.
ShiftState HeldFor(const EditorKeyRow &row)
{
    // Only Exactly reads the row's own modifiers. WithCtrl is tried with Ctrl alone, and the
    // remaining rules with nothing held, which satisfies both WithoutCtrl and Any.
    switch (row.rule) {
    case ModifierRule::Exactly: return row.modifiers;
    case ModifierRule::WithCtrl: return kCtrl;
    default: return kNone;
    }
}

TEST(EditorKeysTest, EveryRowIsReachedByItsKeysAndEveryCommandHasOne)
{
    for (const EditorKeyRow &row : EditorKeyTable()) {
        // A row covers an inclusive range of keys, so each key in it is tried. If an earlier row
        // with another command took one of them, the lookup would return that command and the
        // comparison would fail.
        for (vk::Code key = row.first; key <= row.last; ++key)
            EXPECT_EQ(EditorCommandFor(key, HeldFor(row)), row.command) << KeyText(row);
        EXPECT_FALSE(row.description.empty()) << KeyText(row);
    }
    // Walks the commands by number, which needs the enumerators to run from 0 without gaps and
    // ScrollRow to stay the last. A command added after ScrollRow would not be checked here.
    for (int c = 0; c <= static_cast<int>(ScrollRow); ++c) {
        const auto command = static_cast<EditorCommand>(c);
        EXPECT_TRUE(std::ranges::any_of(EditorKeyTable(),
                                        [&](const EditorKeyRow &row) { return row.command == command; }))
            << "command " << c;
    }
}

TEST(EditorKeysTest, KeyTextsNameTheModifiersTheRowNeeds)
{
    // Undo and "d" merely fill the row; the expected texts depend on the keys, the rule and the
    // modifiers.
    const auto text = [](vk::Code first, vk::Code last, ModifierRule rule, ShiftState modifiers = kNone) {
        return KeyText({first, last, rule, modifiers, Undo, "d"});
    };
    // Ctrl comes from the rule here, as the row's modifiers are left empty.
    EXPECT_EQ(text(vk::Home, vk::Home, ModifierRule::WithCtrl), "Ctrl+Home");
    EXPECT_EQ(text(vk::Home, vk::Home, ModifierRule::WithoutCtrl), "Home");
    EXPECT_EQ(text(vk::Prior, vk::Prior, ModifierRule::WithoutCtrl), "Page Up");
    EXPECT_EQ(text(vk::Back, vk::Back, ModifierRule::Any), "Backspace");
    EXPECT_EQ(text(Letter('Z'), Letter('Z'), ModifierRule::Exactly, kCtrlShift), "Ctrl+Shift+Z");
    // A range names its modifiers once, then its first and last key around an ellipsis.
    EXPECT_EQ(text(vk::Key0, vk::Key0 + 9, ModifierRule::Exactly, kCtrlShift), "Ctrl+Shift+0 \u2026 9");
    EXPECT_EQ(text(vk::Tab, vk::Tab, ModifierRule::Exactly, kShift), "Shift+Tab");
    EXPECT_EQ(text(vk::Tab, vk::Tab, ModifierRule::Exactly, kNone), "Tab");
    // The Shift key pressed by itself reports Shift as held too, so the modifier is left out of
    // the text to avoid "Shift+Shift".
    EXPECT_EQ(text(vk::Shift, vk::Shift, ModifierRule::Exactly, kShift), "Shift");
    EXPECT_EQ(text(vk::Delete, vk::Delete, ModifierRule::Exactly, kCtrlAlt), "Ctrl+Alt+Delete");
}

} // namespace
} // namespace quorvane
