/*
 * Draws a grid cell's text, frame and focus outline on a painter that belongs to the caller and
 * must outlive the canvas. The font and its metrics are kept in step with the painter, since
 * TextRect places text by them. Pens, clipping and composition modes are set between save and
 * restore, so they do not leak into the next drawing call.
 */
#include "platform/grid_canvas.h"

#include <QPainter>
#include <QPolygon>

namespace quorvane {

GridCanvas::GridCanvas(QPainter &painter, const QFont &font) : m_painter(painter), m_font(font), m_metrics(font)
{
    m_painter.setFont(m_font);
}

void GridCanvas::SetFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    m_metrics = QFontMetrics(font);
    m_painter.setFont(m_font);
}

void GridCanvas::TextRect(const QRect &rect, QStringView text, const QColor &textColor, const QColor &background)
{
    if (rect.isEmpty())
        return;
    m_painter.fillRect(rect, background);
    m_painter.save();
    m_painter.setClipRect(rect);
    m_painter.setPen(textColor);
    // drawText takes the baseline, so the ascent is added to bring the top of the text to the top
    // of the rectangle.
    m_painter.drawText(QPoint(rect.left(), rect.top() + m_metrics.ascent()), text.toString());
    m_painter.restore();
}

void GridCanvas::DrawFocusRect(const QRect &rect)
{
    if (rect.isEmpty())
        return;
    QPolygon dots;
    const int right = rect.right();
    const int bottom = rect.bottom();
    for (int x = rect.left(); x <= right; x += 2) {
        dots << QPoint(x, rect.top());
        // With a height of one, top and bottom are the same row; a point drawn twice would invert
        // back to nothing.
        if (bottom != rect.top())
            dots << QPoint(x, bottom);
    }
    // Starts below the top row and stops before the bottom one, as the first loop has done the
    // corners.
    for (int y = rect.top() + 2; y < bottom; y += 2) {
        dots << QPoint(rect.left(), y);
        if (right != rect.left())
            dots << QPoint(right, y);
    }
    m_painter.save();
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    m_painter.setPen(QPen(Qt::white, 0));
    m_painter.drawPoints(dots);
    m_painter.restore();
}

void GridCanvas::FrameRect(const QRect &rect, const QColor &color)
{
    if (rect.isEmpty())
        return;
    m_painter.save();
    m_painter.setPen(QPen(color, 0));
    m_painter.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height, so both are reduced by one.
    m_painter.drawRect(rect.adjusted(0, 0, -1, -1));
    m_painter.restore();
}

} // namespace quorvane
