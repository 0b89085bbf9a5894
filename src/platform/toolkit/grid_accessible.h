#pragma once
// The grid control as assistive technology sees it: a table whose value is
// its current cell. A screen reader reads the name, the current cell's text
// and a number (the derived control says which: the editor gives the
// cursor's offset and byte), and hears of every change through a value
// change event, so moving the cursor or typing is read out as it happens.
// The interface is made for every TCustomGrid by a factory the grid
// installs once, when the first one is made.

#include <QAccessibleWidget>

namespace quorvane {

class TCustomGrid;

class GridAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GridAccessible(TCustomGrid *grid);

    [[nodiscard]] QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // The number: minimum 0, maximum as the grid says, steps of 1.
    [[nodiscard]] QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    [[nodiscard]] QVariant maximumValue() const override;
    [[nodiscard]] QVariant minimumValue() const override;
    [[nodiscard]] QVariant minimumStepSize() const override;

private:
    [[nodiscard]] TCustomGrid &Grid() const;
};

// Installs the factory that gives every TCustomGrid a GridAccessible; the
// second and later calls do nothing.
void InstallGridAccessibleFactory();

// Where the grids' updates go: to Qt, which hands them to the platform's
// bridge while a screen reader listens. A sink set here gets them instead,
// always: offscreen, where Qt has no bridge and passes nothing on, tests
// listen this way. Returns the sink set before; null puts Qt back.
using AccessibleUpdateSink = void (*)(QAccessibleEvent *event);
AccessibleUpdateSink SetAccessibleUpdateSink(AccessibleUpdateSink sink);

} // namespace quorvane
