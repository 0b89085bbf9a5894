#pragma once
// The canvas a grid paints its cells with while it paints.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QStringView>
#include <cstdint>
#include <unordered_map>
#include <vector>

class QPainter;

namespace quorvane {

// Finished images of one-character cells, by character, colours, size and
// font. A view shows few distinct ones (16 digits, the characters, a handful
// of colour pairs), so after the first frame most cells are a single copy
// instead of a text layout. Lives as long as the grid; cleared when it grows
// too large or the fonts change.
class CellImageCache {
public:
    struct Key {
        std::uint64_t characterAndColours; // character << 48 | text rgb << 24 | background rgb
        std::uint32_t size;                // width << 16 | height
        std::uint16_t font;
        std::uint16_t pixelRatio; // device pixel ratio x 100
        friend bool operator==(const Key &, const Key &) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key &key) const noexcept;
    };

    // The font's number among those seen since the last Clear.
    [[nodiscard]] std::uint16_t FontId(const QFont &font);
    [[nodiscard]] const QImage *Find(const Key &key) const;
    const QImage &Insert(const Key &key, QImage image);
    void Clear();
    [[nodiscard]] std::size_t Size() const { return m_images.size(); }

    static constexpr std::size_t Capacity = 8192;

private:
    std::unordered_map<Key, QImage, KeyHash> m_images;
    std::vector<QFont> m_fonts;
};

class GridCanvas {
public:
    GridCanvas(QPainter &painter, const QFont &font, CellImageCache &cache);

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
    // Fill and text drawn straight onto Painter, clipped to Rect.
    void DrawText(QPainter &painter, const QRect &rect, QStringView text, const QColor &textColor,
                  const QColor &background);

    QPainter &m_painter;
    CellImageCache &m_cache;
    QFont m_font;
    QFontMetrics m_metrics;
    std::uint16_t m_fontId;
    std::uint16_t m_pixelRatio;
    qreal m_devicePixelRatio;
};

} // namespace quorvane
