/*
 * Paints a grid's cells through a QPainter and keeps finished images of one-character cells, so
 * that a repeated cell costs one image copy. TextRect packs character, colours, size, font number
 * and pixel ratio into a key, asks the cache for it, and on a miss draws the cell into an image
 * and inserts that. Font numbers mean something only within the cache that gave them, which is why
 * the canvas asks its own cache whenever its font changes. Focus rectangles and frames go straight
 * to the painter.
 */
#include "platform/toolkit/grid_canvas.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace quorvane {

// --- CellImageCache -------------------------------------------------------------

std::size_t CellImageCache::KeyHash::operator()(const Key &key) const noexcept
{
    std::uint64_t h = key.characterAndColours * 0x9E3779B97F4A7C15ull;
    h ^= (std::uint64_t{key.size} << 32 | std::uint64_t{key.font} << 16 | key.pixelRatio) + 0x7F4A7C15ull +
         (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::uint16_t CellImageCache::FontId(const QFont &font)
{
    const auto found = std::ranges::find(m_fonts, font);
    if (found != m_fonts.end())
        return static_cast<std::uint16_t>(found - m_fonts.begin());
    // Numbers restart at 0 after this, so the images must go with the fonts: one kept under number
    // 0 would show up for a different font.
    if (m_fonts.size() >= 16)
        Clear();
    m_fonts.push_back(font);
    return static_cast<std::uint16_t>(m_fonts.size() - 1);
}

const QImage *CellImageCache::Find(const Key &key) const
{
    // The map's elements stay in place when it grows, so the pointer holds until the images are
    // cleared or this key is replaced.
    const auto found = m_images.find(key);
    return found == m_images.end() ? nullptr : &found->second;
}

const QImage &CellImageCache::Insert(const Key &key, QImage image)
{
    // A full cache is emptied whole, before the insertion, so the returned reference is to a live
    // image. The fonts stay, because canvases still hold their numbers.
    if (m_images.size() >= Capacity)
        m_images.clear();
    return m_images.insert_or_assign(key, std::move(image)).first->second;
}

void CellImageCache::Clear()
{
    m_images.clear();
    m_fonts.clear();
}

// --- GridCanvas -----------------------------------------------------------------

GridCanvas::GridCanvas(QPainter &painter, const QFont &font, CellImageCache &cache)
    : m_painter(painter), m_cache(cache), m_font(font), m_metrics(font), m_fontId(cache.FontId(font)),
      m_devicePixelRatio(painter.device() ? painter.device()->devicePixelRatioF() : 1.0)
{
    // Kept as a whole number so that keys compare exactly: a ratio of 1.25 becomes 125.
    m_pixelRatio = static_cast<std::uint16_t>(std::lround(m_devicePixelRatio * 100));
    m_painter.setFont(m_font);
}

void GridCanvas::SetFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    m_metrics = QFontMetrics(font);
    m_fontId = m_cache.FontId(font);
    m_painter.setFont(m_font);
}

void GridCanvas::DrawText(QPainter &painter, const QRect &rect, QStringView text, const QColor &textColor,
                          const QColor &background)
{
    painter.fillRect(rect, background);
    painter.save();
    painter.setClipRect(rect);
    painter.setPen(textColor);
    // drawText takes the baseline, not the top: with the rectangle's top at 20 and an ascent of 12
    // the text is written at 32.
    painter.drawText(QPoint(rect.left(), rect.top() + m_metrics.ascent()), text.toString());
    painter.restore();
}

void GridCanvas::TextRect(const QRect &rect, QStringView text, const QColor &textColor, const QColor &background)
{
    if (rect.isEmpty())
        return;
    // Longer texts (the offsets) change from row to row; they are drawn
    // directly rather than crowding the cache.
    if (text.size() != 1 || rect.width() > 0xFFFF || rect.height() > 0xFFFF) {
        // A side above 65535 would not fit its 16 bits of the key's size, so such cells skip the
        // cache too.
        DrawText(m_painter, rect, text, textColor, background);
        return;
    }
    // A 10 x 20 cell has the size 10 << 16 | 20 = 655380.
    const CellImageCache::Key key{
        std::uint64_t{text[0].unicode()} << 48 | std::uint64_t{textColor.rgb() & 0xFFFFFFu} << 24 |
            (background.rgb() & 0xFFFFFFu),
        static_cast<std::uint32_t>(rect.width()) << 16 | static_cast<std::uint32_t>(rect.height()), m_fontId,
        m_pixelRatio};
    const QImage *image = m_cache.Find(key);
    if (!image) {
        // The image is sized in device pixels, 15 x 30 for a 10 x 20 cell at ratio 1.5; setting
        // its ratio lets both painters go on in logical units. Its pixels start undefined, and
        // DrawText's fill covers them.
        QImage cell(rect.size() * m_devicePixelRatio, QImage::Format_RGB32);
        cell.setDevicePixelRatio(m_devicePixelRatio);
        QPainter cellPainter(&cell);
        cellPainter.setFont(m_font);
        DrawText(cellPainter, QRect(QPoint(0, 0), rect.size()), text, textColor, background);
        // The painter must let go of the image before it is moved into the cache.
        cellPainter.end();
        image = &m_cache.Insert(key, std::move(cell));
    }
    m_painter.drawImage(rect.topLeft(), *image);
}

void GridCanvas::DrawFocusRect(const QRect &rect)
{
    if (rect.isEmpty())
        return;
    QPolygon dots;
    const int right = rect.right();
    const int bottom = rect.bottom();
    // In a 5 x 4 rectangle at 0,0 this dots x = 0, 2, 4 on rows 0 and 3, and the next loop adds y
    // = 2 at columns 0 and 4. The checks for a single row or column keep a dot from being listed
    // twice, as a second inversion could undo the first.
    for (int x = rect.left(); x <= right; x += 2) {
        dots << QPoint(x, rect.top());
        if (bottom != rect.top())
            dots << QPoint(x, bottom);
    }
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
    // A one-pixel pen covers one pixel more than the rectangle's width and height, hence the
    // shrinking by one.
    m_painter.drawRect(rect.adjusted(0, 0, -1, -1));
    m_painter.restore();
}

} // namespace quorvane
