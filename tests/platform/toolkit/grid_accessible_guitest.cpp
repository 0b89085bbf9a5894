// The grid as assistive technology sees it: a table named as the widget,
// whose value is its current cell, told of every move.
#include "platform/toolkit/grid_accessible.h"

#include "platform/toolkit/custom_grid.h"
#include "support/accessibility_recorder.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(GridAccessibleTest, IsATableWhoseValueIsTheCurrentCell)
{
    testing::AccessibilityRecorder recorder;
    TCustomGrid grid;
    grid.SetGridCols(6);
    grid.SetGridRows(8);
    grid.setAccessibleName(QStringLiteral("Cells"));
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Table);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Cells"));
    QAccessibleValueInterface *value = face->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 7);

    recorder.Clear();
    ASSERT_TRUE(grid.FocusCell(3, 5, true));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Column 3, row 5"));
    EXPECT_EQ(value->currentValue().toInt(), 5);
    const auto changes = recorder.ValueChanges(&grid);
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_EQ(changes.front().toInt(), 5);

    // Assistive technology may set the value: the row becomes current.
    value->setCurrentValue(2);
    EXPECT_EQ(grid.CurrentRow(), 2);
    EXPECT_EQ(grid.CurrentCol(), 3);
    value->setCurrentValue(99);
    EXPECT_EQ(grid.CurrentRow(), 2);
}

} // namespace
} // namespace quorvane
