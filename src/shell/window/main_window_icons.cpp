/*
 * Paints each icon with a shared helper that prepares a transparent pixmap and runs the given
 * drawing function on it. Every call paints a new icon, and as QPixmap needs a running
 * QGuiApplication, so do these functions.
 */
#include "shell/window/main_window_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quorvane {

namespace {

template <typename Draw>
QIcon Picture(int size, Draw draw)
{
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Painting must end before the pixmap is handed to the icon.
    painter.end();
    // QIcon derives the disabled look from the normal one.
    return QIcon(pixmap);
}

const QColor kOutline(0x40, 0x40, 0x40);

} // namespace

QIcon OpenIcon()
{
    return Picture(16, [](QPainter &p) {
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(0xE8, 0xC0, 0x50));
        // Half coordinates keep the outline sharp: a pen one pixel wide centred on 1.5 covers
        // exactly the pixel from 1 to 2.
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.setBrush(QColor(0xF8, 0xD8, 0x70));
        QPainterPath flap;
        flap.moveTo(1.5, 6.5);
        flap.lineTo(1.5, 2.5);
        flap.lineTo(6.5, 2.5);
        flap.lineTo(7.5, 4.5);
        // The path stays open: the fill closes it, but no outline is drawn along the slanting edge
        // back to the start.
        p.drawPath(flap);
    });
}

QIcon SaveIcon()
{
    return Picture(16, [](QPainter &p) {
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(0x30, 0x50, 0xA0));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        // Later shapes cover earlier ones, so the body has to be drawn first.
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
    });
}

QIcon ExtractIcon()
{
    return Picture(16, [](QPainter &p) {
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        p.setPen(QPen(QColor(0x30, 0x50, 0xA0), 1));
        // Five lines, at heights 4.5, 6.5, 8.5, 10.5 and 12.5.
        for (int y = 4; y <= 12; y += 2)
            p.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
    });
}

QIcon FindFieldIcon()
{
    return Picture(23, [](QPainter &p) {
        p.setPen(QPen(kOutline, 2));
        p.setBrush(QColor(0xD0, 0xE8, 0xFF));
        p.drawEllipse(QPointF(9, 9), 6, 6);
        p.setPen(QPen(kOutline, 3.5, Qt::SolidLine, Qt::RoundCap));
        // The circle's rim crosses the diagonal at about 13.2, so the handle starts right at it.
        // Its round end reaches 21.75, within the 23 pixels.
        p.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
    });
}

} // namespace quorvane
