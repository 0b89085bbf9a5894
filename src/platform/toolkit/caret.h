#pragma once
// A blinking edit caret over a widget: a bitmap combined with what lies
// beneath by exclusive-or, so black pixels leave the cell unchanged and
// coloured ones flip it. One caret per surface; it is moved, never resized.
#include <QImage>
#include <QPoint>
#include <QTimer>

class QPainter;
class QWidget;

namespace quorvane {

class Caret {
public:
    // Where a caret waits while its cell is out of view.
    static constexpr QPoint ParkingPosition{-50, -50};

    explicit Caret(QWidget *surface);
    Caret(const Caret &) = delete;
    Caret &operator=(const Caret &) = delete;

    // Replaces any caret by a hidden one of Shape's size and pixels.
    void Create(const QImage &shape);
    void Destroy();
    // Ignored while no caret exists, as the system's caret calls are.
    void SetPos(QPoint position);
    void Show();
    void Hide();

    [[nodiscard]] bool Exists() const { return m_exists; }
    [[nodiscard]] bool IsShown() const { return m_exists && m_shown; }
    [[nodiscard]] QPoint Pos() const { return m_position; }
    [[nodiscard]] const QImage &Shape() const { return m_shape; }
    [[nodiscard]] QRect Area() const { return {m_position, m_shape.size()}; }

    // Called at the end of the surface's paint event.
    void Paint(QPainter &painter) const;

private:
    void Blink();
    void RestartBlinking();
    void UpdateArea() const;

    QWidget *m_surface;
    QImage m_shape;
    QPoint m_position;
    bool m_exists = false;
    bool m_shown = false;
    bool m_blinkOn = true;
    QTimer m_blinkTimer;
};

} // namespace quorvane
