#include "display/DegitFace.h"

#include <QHash>
#include <QPainterPath>
#include <QPolygonF>

#include <array>

namespace DegitFace {

namespace {

constexpr std::array<SizeClass, 4> kSizes = {{
    {13, 20, 18},
    {17, 26, 24},
    {19, 29, 27},
    {11, 15, 14},
}};

int classIndex(int degitSize) {
    return (degitSize >= 1 && degitSize <= 3) ? degitSize : 0;
}

enum Seg { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

constexpr std::array<quint8, 10> kDigits = {
    A | B | C | D | E | F, B | C,         A | B | D | E | G,
    A | B | C | D | G,     B | C | F | G, A | C | D | F | G,
    A | C | D | E | F | G, A | B | C,     A | B | C | D | E | F | G,
    A | B | C | D | F | G,
};

// The shape of a face in a unit cell: the digit box, the segment thickness as
// a share of the box height, the gap between segments and the slant.
struct Shape {
    qreal left, right, top, bottom; // the box, as shares of the cell
    qreal thickness;                // share of the box height
    qreal gap;                      // px between neighbouring segments
    qreal slant;                    // x shift per px of height above the bottom
    bool pointed;                   // hexagonal ends; square ends otherwise
};

Shape shapeOf(Style style) {
    switch (style) {
    case Style::B:
        return {0.20, 0.80, 0.12, 0.90, 0.15, 0.45, 0.11, true};
    case Style::C:
        return {0.18, 0.84, 0.12, 0.90, 0.11, 0.9, 0.0, false};
    case Style::A:
        break;
    }
    return {0.16, 0.84, 0.12, 0.90, 0.16, 0.35, 0.0, true};
}

QPainterPath segmentPath(quint8 segments, Style style, int degitSize, bool bold) {
    const SizeClass sc = kSizes[static_cast<size_t>(classIndex(degitSize))];
    const Shape s = shapeOf(style);
    const qreal x0 = s.left * sc.pitch, x1 = s.right * sc.pitch;
    const qreal y0 = s.top * sc.height, y1 = s.bottom * sc.height;
    const qreal ym = (y0 + y1) / 2;
    const qreal t = (y1 - y0) * s.thickness * (bold ? 1.0 : 0.75);
    const qreal h = t / 2, g = s.gap;
    // A slanted face leans right; it is moved left by half its lean so that
    // it stays centred in its position.
    const qreal shift = -s.slant * (y1 - y0) / 2;
    auto at = [&](qreal x, qreal y) { return QPointF(x + shift + s.slant * (y1 - y), y); };

    auto horizontal = [&](qreal yc) {
        QPolygonF poly;
        if (s.pointed) {
            poly << at(x0 + g, yc) << at(x0 + g + h, yc - h) << at(x1 - g - h, yc - h)
                 << at(x1 - g, yc) << at(x1 - g - h, yc + h) << at(x0 + g + h, yc + h);
        } else {
            poly << at(x0 + t + g, yc - h) << at(x1 - t - g, yc - h) << at(x1 - t - g, yc + h)
                 << at(x0 + t + g, yc + h);
        }
        return poly;
    };
    auto vertical = [&](qreal xc, qreal ya, qreal yb) {
        QPolygonF poly;
        if (s.pointed) {
            poly << at(xc, ya + g) << at(xc + h, ya + g + h) << at(xc + h, yb - g - h)
                 << at(xc, yb - g) << at(xc - h, yb - g - h) << at(xc - h, ya + g + h);
        } else {
            poly << at(xc - h, ya + g) << at(xc + h, ya + g) << at(xc + h, yb - g)
                 << at(xc - h, yb - g);
        }
        return poly;
    };

    // Square-ended segments run the full half height at the sides, so the
    // horizontal ones sit between them.
    const qreal top = s.pointed ? y0 + h : y0;
    const qreal bottom = s.pointed ? y1 - h : y1;
    const qreal left = x0 + h, right = x1 - h;

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    auto add = [&path](const QPolygonF& poly) { path.addPolygon(poly), path.closeSubpath(); };
    if (segments & A)
        add(horizontal(y0 + h));
    if (segments & B)
        add(vertical(right, top, ym));
    if (segments & C)
        add(vertical(right, ym, bottom));
    if (segments & D)
        add(horizontal(y1 - h));
    if (segments & E)
        add(vertical(left, ym, bottom));
    if (segments & F)
        add(vertical(left, top, ym));
    if (segments & G)
        add(horizontal(ym));
    return path;
}

struct GlyphKey {
    quint8 segments;
    quint8 style;
    quint8 size;
    bool bold;
    QRgb colour;
    bool operator==(const GlyphKey&) const = default;
};

size_t qHash(const GlyphKey& k, size_t seed = 0) {
    return ::qHash((quint64(k.colour) << 32) | (quint64(k.segments) << 16) |
                       (quint64(k.style) << 8) | (quint64(k.size) << 1) | quint64(k.bold),
                   seed);
}

} // namespace

SizeClass sizeClass(int degitSize) {
    return kSizes[static_cast<size_t>(classIndex(degitSize))];
}

Style styleOf(int degitStyle) {
    if (degitStyle == 1)
        return Style::B;
    if (degitStyle == 2)
        return Style::C;
    return Style::A;
}

quint8 segmentsOf(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return kDigits[static_cast<size_t>(c.unicode() - '0')];
    if (c == QLatin1Char('-'))
        return G;
    return 0;
}

const QImage& glyph(quint8 segments, QColor colour, Style style, int degitSize, bool bold) {
    // Only the window thread draws, but tests and benchmarks may run
    // elsewhere: each thread keeps its own cache.
    thread_local QHash<GlyphKey, QImage> cache;
    const GlyphKey key{segments, static_cast<quint8>(style),
                       static_cast<quint8>(classIndex(degitSize)), bold, colour.rgba()};
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    // Every colour ever chosen keeps its glyphs; start afresh now and then
    // rather than grow without end.
    if (cache.size() > 4096)
        cache.clear();
    const SizeClass sc = sizeClass(degitSize);
    QImage img(sc.pitch, sc.height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    if (segments) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(segmentPath(segments, style, degitSize, bold));
    }
    return *cache.insert(key, img);
}

void drawText(QPainter& p, int x, int y, const QString& text, QColor colour, Style style,
              int degitSize, bool bold, int charExtra) {
    const int advance = sizeClass(degitSize).pitch + charExtra;
    const int clipRight = p.device() ? p.device()->width() : INT_MAX;
    for (QChar c : text) {
        if (x >= clipRight)
            break;
        if (const quint8 s = segmentsOf(c); s != 0 && x + advance > 0)
            p.drawImage(x, y, glyph(s, colour, style, degitSize, bold));
        x += advance;
    }
}

} // namespace DegitFace
