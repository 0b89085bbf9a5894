// The grid's keyboard, mouse, wheel and drag behaviour: Qt's input events
// turned into the control model's key codes, characters and mouse handlers,
// with the few moves the grid makes by itself.
#include "platform/toolkit/custom_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

#include "platform/toolkit/char_message.h"
#include "platform/toolkit/key_event_codes.h"
#include "platform/toolkit/key_state.h"

namespace quorvane {

namespace {

constexpr int kDragScrollInterval = 60; // milliseconds
constexpr int kWheelNotch = 120;        // one notch of a wheel, in Qt's eighths of a degree

// Keys that may go down while a code is typed with Alt without ending it.
bool IsModifierOrLockKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_NumLock:
    case Qt::Key_CapsLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

} // namespace

void TCustomGrid::InitInput()
{
    m_dragScrollTimer.setInterval(kDragScrollInterval);
    connect(&m_dragScrollTimer, &QTimer::timeout, this, [this] { DragScrollStep(); });
    // OnMouseMove is raised whether or not a button is held.
    viewport()->setMouseTracking(true);
}

// --- keys -------------------------------------------------------------------

bool TCustomGrid::focusNextPrevChild(bool)
{
    return false;
}

void TCustomGrid::keyPressEvent(QKeyEvent *event)
{
    KeyState &keys = KeyState::Instance();
    keys.Observe(*event);
    event->accept();

    // Alt with digits on the numeric keypad types a character by its code
    // when Alt comes up; the digits themselves do nothing else.
    if (event->key() == Qt::Key_Alt) {
        if (!event->isAutoRepeat())
            m_altNumpad.AltPressed();
    } else if (const auto digit = KeypadDigitOf(*event); digit && keys.IsDown(vk::Menu)) {
        if (m_altNumpad.KeypadDigit(*digit))
            return;
    } else if (!IsModifierOrLockKey(event->key())) {
        m_altNumpad.OtherKeyPressed();
    }

    vk::Code key = VirtualKeyOf(*event);
    HandleKeyDown(key, keys.Modifiers());
    if (const auto ch = CharMessageOf(*event))
        HandleChar(*ch);
}

void TCustomGrid::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    // A held key repeats its presses only; its release comes once.
    if (event->isAutoRepeat())
        return;
    KeyState &keys = KeyState::Instance();
    keys.Observe(*event);
    vk::Code key = VirtualKeyOf(*event);
    HandleKeyUp(key, keys.Modifiers());
    // The composed character follows the release of Alt.
    if (event->key() == Qt::Key_Alt) {
        if (const auto code = m_altNumpad.AltReleased())
            HandleComposedChar(ComposedToAnsi(*code));
    }
}

void TCustomGrid::HandleKeyDown(vk::Code &key, ShiftState shift)
{
    if (key == vk::None)
        return;
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    const bool ctrl = shift.Has(ShiftFlag::Ctrl);
    switch (key) {
    case vk::Left:
        if (ctrl) {
            const int page = std::max(1, VisibleColCount());
            SetLeftCol(m_leftCol - page);
            FocusCell(std::max(m_fixedCols, m_currentCol - page), m_currentRow, true);
        } else if (m_currentCol > m_fixedCols) {
            FocusCell(m_currentCol - 1, m_currentRow, true);
        }
        break;
    case vk::Up:
    case vk::Down:
        if (ctrl) {
            const int top = m_topRow;
            SetTopRow(m_topRow + (key == vk::Down ? 1 : -1));
            // Like a scroll bar, the move may take the current cell out of view.
            if (m_topRow != top)
                HandleScroll(Qt::Vertical);
        }
        break;
    default:
        break;
    }
}

void TCustomGrid::HandleKeyUp(vk::Code &key, ShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void TCustomGrid::HandleChar(std::uint8_t ch)
{
    if (OnKeyPress)
        OnKeyPress(this, ch);
}

// --- mouse ------------------------------------------------------------------

void TCustomGrid::mousePressEvent(QMouseEvent *event)
{
    MouseDown(event, false);
}

void TCustomGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    MouseDown(event, true);
}

void TCustomGrid::MouseDown(QMouseEvent *event, bool doubleClick)
{
    KeyState::Instance().Observe(*event);
    event->accept();
    ShiftState shift = ShiftStateOf(event->modifiers()) | ShiftStateOf(event->buttons());
    if (doubleClick)
        shift |= ShiftFlag::Double;
    const QPoint at = event->position().toPoint();
    HandleMouseDown(event->button(), shift, at.x(), at.y());
}

void TCustomGrid::HandleMouseDown(Qt::MouseButton button, ShiftState shift, int x, int y)
{
    setFocus(Qt::MouseFocusReason);
    if (button == Qt::LeftButton) {
        if (shift.Has(ShiftFlag::Double)) {
            if (OnDblClick)
                OnDblClick(this);
        } else {
            const QPoint cell = MouseCoord({x, y});
            if (cell.x() >= m_fixedCols && cell.y() >= m_fixedRows) {
                FocusCell(cell.x(), cell.y(), true);
                m_dragging = true;
                m_dragCell = cell;
                m_dragPoint = {x, y};
                m_dragScrollTimer.start();
            }
        }
    }
    if (OnMouseDown)
        OnMouseDown(this, button, QtModifiersOf(shift), x, y);
}

void TCustomGrid::mouseMoveEvent(QMouseEvent *event)
{
    KeyState::Instance().Observe(*event);
    event->accept();
    const QPoint at = event->position().toPoint();
    if (m_dragging) {
        m_dragPoint = at;
        DragTo(at);
    }
    if (OnMouseMove)
        OnMouseMove(this, event->modifiers(), at.x(), at.y());
}

void TCustomGrid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint at = event->position().toPoint();
    const bool click = m_dragging && event->button() == Qt::LeftButton;
    if (click) {
        // The last move still belongs to the drag: it sees the button held,
        // so it extends the selection like the moves before it.
        m_dragPoint = at;
        DragTo(at);
        EndDrag();
    }
    KeyState::Instance().Observe(*event);
    if (click && OnClick)
        OnClick(this);
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
}

void TCustomGrid::DragTo(QPoint point)
{
    if (!viewport()->rect().contains(point))
        return;
    const QPoint cell = MouseCoord(point);
    if (cell.x() < m_fixedCols || cell.y() < m_fixedRows)
        return;
    if (cell == m_dragCell || (cell.x() == m_currentCol && cell.y() == m_currentRow))
        return;
    m_dragCell = cell;
    FocusCell(cell.x(), cell.y(), false);
}

void TCustomGrid::EndDrag()
{
    m_dragging = false;
    m_dragScrollTimer.stop();
}

void TCustomGrid::DragScrollStep()
{
    if (!m_dragging)
        return;
    const QPoint p = m_dragPoint;
    // The edges of the fully visible scrolling cells.
    const int left = FixedWidth();
    const int top = FixedHeight();
    int right = left;
    for (int col = m_leftCol; col < m_leftCol + VisibleColCount(); ++col)
        right += ColExtent(col);
    const int bottom = top + VisibleRowCount() * RowExtent();

    const int dx = p.x() < left ? -1 : (p.x() >= right ? 1 : 0);
    const int dy = p.y() < top ? -1 : (p.y() >= bottom ? 1 : 0);
    if (dx == 0 && dy == 0)
        return;
    if (dy != 0)
        SetTopRow(m_topRow + dy);
    if (dx != 0)
        SetLeftCol(m_leftCol + dx);

    // The cell along the pointer, held inside the view.
    const QPoint inside(std::clamp(p.x(), left, std::max(left, viewport()->width() - 1)),
                        std::clamp(p.y(), top, std::max(top, viewport()->height() - 1)));
    const QPoint under = MouseCoord(inside);
    int col = under.x();
    int row = under.y();
    if (dx < 0)
        col = m_leftCol;
    else if (dx > 0)
        col = m_leftCol + std::max(0, VisibleColCount() - 1);
    if (dy < 0)
        row = m_topRow;
    else if (dy > 0)
        row = m_topRow + std::max(0, VisibleRowCount() - 1);
    if (col < m_fixedCols || row < m_fixedRows || col >= GridCols() || row >= m_rowCount)
        return;
    m_dragCell = {col, row};
    if (col != m_currentCol || row != m_currentRow)
        FocusCell(col, row, false);
}

void TCustomGrid::wheelEvent(QWheelEvent *event)
{
    KeyState::Instance().Observe(*event);
    event->accept();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Some systems turn Alt+wheel sideways; here the wheel only moves rows.
    int delta = event->angleDelta().y();
    if (delta == 0 && mods.testFlag(Qt::AltModifier))
        delta = event->angleDelta().x();
    m_wheelDelta += delta;
    const QPoint at = event->position().toPoint();
    while (std::abs(m_wheelDelta) >= kWheelNotch) {
        const int notch = m_wheelDelta > 0 ? kWheelNotch : -kWheelNotch;
        m_wheelDelta -= notch;
        bool handled = false;
        if (OnMouseWheel)
            OnMouseWheel(this, mods, notch, at, handled);
        if (!handled && notch < 0 && OnMouseWheelDown)
            OnMouseWheelDown(this, mods, at, handled);
        if (!handled && notch > 0 && OnMouseWheelUp)
            OnMouseWheelUp(this, mods, at, handled);
        if (handled)
            continue;
        if (notch < 0 && m_currentRow < m_rowCount - 1)
            FocusCell(m_currentCol, m_currentRow + 1, true);
        else if (notch > 0 && m_currentRow > m_fixedRows)
            FocusCell(m_currentCol, m_currentRow - 1, true);
    }
}

void TCustomGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    EndDrag();
    // Alt may come up while another window has the keyboard.
    (void)m_altNumpad.AltReleased();
}

} // namespace quorvane
