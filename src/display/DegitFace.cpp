#include "display/DegitFace.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdlib>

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

// How the segments sit in a position: whole pixels only, so that every lit
// pixel has the full lit colour and the digit is as sharp as the stop
// name's dots. The digit fills its position but for a gap to the next one
// and a pixel above and below.
struct Grid {
    int gap;       // dark columns between upright digits
    int thick;     // segment thickness of the bold face
    int thickThin; // ... and of the regular face
    int slant;     // how far the top row of a slanted face leans right
};

constexpr std::array<Grid, 4> kGrids = {{
    {2, 3, 2, 2},
    {3, 4, 3, 3},
    {3, 4, 3, 3},
    {2, 2, 1, 2},
}};

// The segment a pixel of an upright digit box W × H belongs to (a bit of
// Seg), or 0 for a dark pixel. Where two segments meet, a one-pixel gap on
// the diagonal keeps pointed segments apart; square ones leave the whole
// joint dark.
quint8 segmentAt(int x, int y, int w, int h, int t, bool pointed) {
    const int a = (h - 3 * t) / 2; // the upper opening; the lower one takes the odd row
    const int mid = t + a;
    const bool left = x < t, right = x >= w - t;
    const bool top = y < t, bottom = y >= h - t, middle = y >= mid && y < mid + t;
    if (!left && !right)
        return top ? A : middle ? G : bottom ? D : 0;
    const quint8 upper = left ? F : B, lower = left ? E : C;
    if (!top && !middle && !bottom)
        return y < mid ? upper : lower;
    // Square segments leave the joints dark.
    if (!pointed)
        return 0;
    const int u = left ? x : w - 1 - x; // columns in from the outer edge
    if (top)
        return u > y ? A : u < y ? upper : 0;
    if (bottom) {
        const int v = h - 1 - y;
        return u > v ? D : u < v ? lower : 0;
    }
    // The middle segment ends in a point between the two verticals.
    const int v2 = 2 * (y - mid), c2 = t - 1;
    const int d2 = 2 * u - std::abs(v2 - c2);
    if (d2 > 1)
        return G;
    if (d2 < 0)
        return v2 < c2 ? upper : lower;
    return 0;
}

// The lit pixels of `segments` in one position, as a mask of pitch × height.
void rasterise(QImage& img, quint8 segments, QRgb colour, Style style, int degitSize, bool bold) {
    const int index = classIndex(degitSize);
    const SizeClass sc = kSizes[static_cast<size_t>(index)];
    const Grid g = kGrids[static_cast<size_t>(index)];
    const bool pointed = style != Style::C;
    // Square segments are a pixel thinner, so that their dark joints stay
    // small; never thinner than two pixels where the face has two.
    const int t0 = bold ? g.thick : g.thickThin;
    const int t = pointed ? t0 : std::max(t0 - 1, std::min(t0, 2));
    // The glyph is drawn one row above the element's top; rows 2 .. height-1
    // of it show as rows 1 .. height-2.
    const int top = 2, h = sc.height - 2;
    const bool slanted = style == Style::B;
    // A slanted digit is narrower by its lean and leaves a single gap column:
    // along each row its gap to the next digit is then wider than upright.
    const int left = slanted ? 0 : g.gap / 2;
    const int w = sc.pitch - (slanted ? 1 + g.slant : g.gap);
    for (int y = 0; y < h; ++y) {
        const int lean = slanted ? (g.slant * (h - 1 - y) + (h - 1) / 2) / (h - 1) : 0;
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(top + y));
        for (int x = 0; x < w; ++x)
            if (segments & segmentAt(x, y, w, h, t, pointed))
                line[left + lean + x] = colour;
    }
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
    if (segments)
        rasterise(img, segments, qPremultiply(colour.rgba()), style, degitSize, bold);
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
