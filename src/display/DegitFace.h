#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

// The seven-segment faces the digit element draws with. Every character takes
// exactly one position of the size class (13, 17, 19 or 11 px); a lit
// character is a subset of the segments of "8", so it never lights a pixel
// that the unlit "8" under it leaves dark.
namespace DegitFace {

struct SizeClass {
    int pitch;  // width per position, px
    int height; // element height, px
    int points; // the font size the segment height stands for
};

// 1, 2 and 3 are their own classes; every other value draws as class 0.
SizeClass sizeClass(int degitSize);

// The face of a DegitStyle: 1 and 2 are faces of their own, any other value
// the first face.
enum class Style { A = 0, B = 1, C = 2 };
Style styleOf(int degitStyle);

// Segments a..g as bits 0..6; characters without segments (space and
// anything that is not a digit or "-") are 0.
quint8 segmentsOf(QChar c);

// Draws `text` with its first position's left edge at x and the glyph cell's
// top at y, one position per character, each followed by `charExtra` px.
void drawText(QPainter& p, int x, int y, const QString& text, QColor colour, Style style,
              int degitSize, bool bold, int charExtra);

// The drawn width of `text`.
inline int textWidth(const QString& text, int degitSize, int charExtra) {
    return static_cast<int>(text.size()) * (sizeClass(degitSize).pitch + charExtra);
}

// One glyph cell (pitch × height) with the given segments in `colour` on
// transparency; cached, so the same glyph is rasterised once. The reference
// holds until the next call.
const QImage& glyph(quint8 segments, QColor colour, Style style, int degitSize, bool bold);

} // namespace DegitFace
