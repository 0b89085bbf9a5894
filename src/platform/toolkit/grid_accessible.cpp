/*
 * Presents the grid to assistive technology as a table whose value is its current row. Qt gets a
 * GridAccessible from the installed factory, and its reads and writes are passed on to the grid's
 * own accessible methods. In the other direction, NotifyAccessibleValue reports the current row as
 * a value change, either to the sink in g_sink or to Qt.
 */
#include "platform/toolkit/grid_accessible.h"

#include "platform/toolkit/custom_grid.h"

#include <algorithm>
#include <utility>

namespace quorvane {

namespace {

AccessibleUpdateSink g_sink = nullptr;

QAccessibleInterface *GridFactory(const QString &, QObject *object)
{
    // Asked once per class of the object's ancestry; the grid answers for
    // all of them.
    if (auto *grid = qobject_cast<TCustomGrid *>(object))
        return new GridAccessible(grid);
    return nullptr;
}

} // namespace

GridAccessible::GridAccessible(TCustomGrid *grid) : QAccessibleWidget(grid, QAccessible::Table) {}

// The cast holds because the constructor accepts nothing but a TCustomGrid.
TCustomGrid &GridAccessible::Grid() const
{
    return *static_cast<TCustomGrid *>(widget());
}

QString GridAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return Grid().AccessibleCellText();
    return QAccessibleWidget::text(t);
}

void *GridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast must come before the conversion to void*, as the value interface is a separate base
    // and may lie at another address.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant GridAccessible::currentValue() const
{
    return Grid().AccessibleValue();
}

void GridAccessible::setCurrentValue(const QVariant &value)
{
    // A value that does not convert to an integer is ignored, not read as row 0.
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok)
        Grid().SetAccessibleValue(number);
}

QVariant GridAccessible::maximumValue() const
{
    return Grid().AccessibleMaximum();
}

QVariant GridAccessible::minimumValue() const
{
    return 0;
}

QVariant GridAccessible::minimumStepSize() const
{
    return 1;
}

// --- the grid's side ---------------------------------------------------------

QString TCustomGrid::AccessibleCellText()
{
    return QStringLiteral("Column %1, row %2").arg(m_currentCol).arg(m_currentRow);
}

int TCustomGrid::AccessibleValue()
{
    return m_currentRow;
}

int TCustomGrid::AccessibleMaximum()
{
    // Rows count from 0, so 10 rows give 9; an empty grid gives 0 instead of -1.
    return std::max(0, m_rowCount - 1);
}

void TCustomGrid::SetAccessibleValue(int value)
{
    // Fixed rows and rows past the end are refused, leaving the current cell where it is.
    if (value >= m_fixedRows && value < m_rowCount)
        FocusCell(m_currentCol, value, true);
}

void TCustomGrid::NotifyAccessibleValue()
{
    // Nothing is made while no one listens: cursor moves stay as cheap.
    if (!g_sink && !QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(this, AccessibleValue());
    if (g_sink)
        g_sink(&event);
    else
        QAccessible::updateAccessibility(&event);
}

AccessibleUpdateSink SetAccessibleUpdateSink(AccessibleUpdateSink sink)
{
    // Hands back the previous sink so that the caller can restore it; null returns events to Qt.
    return std::exchange(g_sink, sink);
}

void InstallGridAccessibleFactory()
{
    // The static initialiser runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(GridFactory);
        return true;
    }();
    (void)installed;
}

} // namespace quorvane
