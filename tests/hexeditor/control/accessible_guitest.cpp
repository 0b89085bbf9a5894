// The editor as a screen reader hears it: the cursor's offset and byte as
// its value, told again on every move and every change of that byte.
#include "interaction_fixture.h"
#include "support/accessibility_recorder.h"
#include "support/qt_printers.h"

#include <QAccessible>

namespace quorvane {
namespace {

using test::CellOf;
using test::Pane;

class AccessibleTest : public test::InteractionFixture {
protected:
    void SetUp() override
    {
        InteractionFixture::SetUp();
        face = QAccessible::queryAccessibleInterface(&editor);
        ASSERT_NE(face, nullptr);
    }
    [[nodiscard]] QString Value() const { return face->text(QAccessible::Value); }
    [[nodiscard]] std::vector<int> ValueChanges() const
    {
        std::vector<int> offsets;
        for (const QVariant &value : recorder.ValueChanges(&editor))
            offsets.push_back(value.toInt());
        return offsets;
    }

    testing::AccessibilityRecorder recorder;
    QAccessibleInterface *face = nullptr;
};

TEST_F(AccessibleTest, TheValueIsTheCursorsOffsetAndByte)
{
    editor.setAccessibleName(QStringLiteral("Hex editor"));
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Hex editor"));
    EXPECT_EQ(Value(), QStringLiteral("Empty document"));
    LoadCounting(300);
    editor.FocusCell(CellOf(0x41, Pane::Hex).col, CellOf(0x41, Pane::Hex).row, true);
    EXPECT_EQ(Value(), QStringLiteral("Offset 0x0041 (65), byte 0x41 (65), character \"A\", hex pane"));
    ASSERT_NE(face->valueInterface(), nullptr);
    EXPECT_EQ(face->valueInterface()->currentValue().toInt(), 0x41);
    EXPECT_EQ(face->valueInterface()->maximumValue().toInt(), 299);
    editor.FocusCell(CellOf(0, Pane::Char).col, CellOf(0, Pane::Char).row, true);
    editor.SetSelStart(0x10A);
    editor.SetSelEnd(0x10C);
    EXPECT_EQ(Value(), QStringLiteral("Offset 0x010A (266), byte 0x0A (10), character \".\", character pane, "
                                      "3 bytes selected"));
    // Set by assistive technology, the value moves the cursor.
    face->valueInterface()->setCurrentValue(7);
    EXPECT_EQ(editor.GetCursorPos(), 7);
}

TEST_F(AccessibleTest, MovesAndTypingAreToldAsTheyHappen)
{
    LoadCounting(40);
    editor.FocusCell(CellOf(3, Pane::Hex).col, CellOf(3, Pane::Hex).row, true);
    recorder.Clear();
    Key(Qt::Key_Down);
    Key(Qt::Key_End);
    EXPECT_EQ(ValueChanges(), (std::vector<int>{19, 31}));
    // Typing on the last byte leaves the cursor there, but the byte changes.
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Right);
    recorder.Clear();
    Type("a");
    EXPECT_FALSE(ValueChanges().empty());
    EXPECT_EQ(ValueChanges().back(), 39);
    EXPECT_TRUE(Value().contains(QStringLiteral("byte 0x2A")));
    // Undo puts the cursor back and says so.
    recorder.Clear();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(ValueChanges().empty());
    EXPECT_TRUE(Value().contains(QStringLiteral("byte 0x27")));
}

} // namespace
} // namespace quorvane
