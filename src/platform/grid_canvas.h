#pragma once
// The canvas a grid paints its cells with while it paints.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QStringView>

class QPainter;

namespace quorvane {

class GridCanvas {
public:
    GridCanvas(QPainter &painter, const QFont &font);

    [[nodiscard]] QPainter &Painter() { return m_painter; }
    [[nodiscard]] const QFont &Font() const { return m_font; }
    void SetFont(const QFont &font);

    // The system's opaque, clipped text output: fills Rect with Background
    // and writes Text from the rectangle's top-left corner, cut at its edges.
    void TextRect(const QRect &rect, QStringView text, const QColor &textColor, const QColor &background);
    // The system's dotted focus rectangle, drawn by inverting every other
    // pixel of the outline; drawing it twice removes it.
    void DrawFocusRect(const QRect &rect);
    // A one-pixel outline inside Rect; what lies within stays as it is.
    void FrameRect(const QRect &rect, const QColor &color);

private:
    QPainter &m_painter;
    QFont m_font;
    QFontMetrics m_metrics;
};

} // namespace quorvane
