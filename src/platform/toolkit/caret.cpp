/*
 * Draws a blinking caret over a widget by XOR. Changes of state only mark the caret's area for
 * repainting; the widget's painting must call Paint after its own content, and Paint adds nothing
 * while the caret is hidden or in its off phase. Create comes first and leaves the caret hidden
 * until Show.
 */
#include "platform/toolkit/caret.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>
#include <QWidget>

namespace quorvane {

Caret::Caret(QWidget *surface) : m_surface(surface)
{
    QObject::connect(&m_blinkTimer, &QTimer::timeout, m_surface, [this] { Blink(); });
}

void Caret::Create(const QImage &shape)
{
    Destroy();
    // Under XOR, black pixels of the shape leave the surface as it is and white ones invert it.
    m_shape = shape.convertToFormat(QImage::Format_RGB32);
    m_exists = true;
    m_shown = false;
}

void Caret::Destroy()
{
    if (!m_exists)
        return;
    if (m_shown)
        UpdateArea();
    m_blinkTimer.stop();
    m_exists = false;
    m_shown = false;
}

void Caret::SetPos(QPoint position)
{
    if (!m_exists || position == m_position)
        return;
    // Marks the old place before m_position changes; the later call marks the new one.
    if (m_shown)
        UpdateArea();
    m_position = position;
    if (m_shown) {
        RestartBlinking();
        UpdateArea();
    }
}

void Caret::Show()
{
    if (!m_exists || m_shown)
        return;
    m_shown = true;
    RestartBlinking();
    UpdateArea();
}

void Caret::Hide()
{
    if (!m_exists || !m_shown)
        return;
    UpdateArea();
    m_shown = false;
    m_blinkTimer.stop();
}

void Caret::Paint(QPainter &painter) const
{
    if (!IsShown() || !m_blinkOn)
        return;
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawImage(m_position, m_shape);
    painter.setCompositionMode(mode);
}

void Caret::Blink()
{
    m_blinkOn = !m_blinkOn;
    UpdateArea();
}

void Caret::RestartBlinking()
{
    // A moved or newly shown caret is seen at once, as the user expects.
    m_blinkOn = true;
    const int period = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers on and off together: 1000 ms gives a toggle every 500. At 0 or below
    // the caret stays lit.
    if (period > 0)
        m_blinkTimer.start(period / 2);
    else
        m_blinkTimer.stop();
}

void Caret::UpdateArea() const
{
    m_surface->update(Area());
}

} // namespace quorvane
