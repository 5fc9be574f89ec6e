/*
 * Pure rules for showing a stop name: its layout, whether it scrolls, and the glyph and face of a
 * unit. For each unit replaceUnit() runs first, so that firstCode() and faceForUnit() see the
 * character that is really drawn. layoutFor() counts whole units and scrolls() counts bytes, yet
 * their limits must agree, or a name wider than the window would stand still.
 */
#include "display/ChimeiLayout.h"

#include "companion/DisplayFonts.h"

#include "companion/Cp932.h"

#include <QFont>

namespace Chimei {

namespace {

// Double-byte codes below 0x889F (the first kanji) read as negative numbers
// below this: symbols, full-width digits and letters, kana, Greek, Cyrillic
// and line drawing.
constexpr int FirstKanji = -30561;
// 0x824F..0x829A: the full-width digits and Latin letters.
constexpr int FullWidthAlnumLow = -32177;
constexpr int FullWidthAlnumHigh = -32102;

} // namespace

Layout layoutFor(int units, bool prefix) {
    struct Row {
        int start, pitch;
    };
    // Rows for 0..7 units; 8 and more stand cell by cell.
    static constexpr Row plain[] = {{0, 0},   {188, 0}, {135, 108}, {81, 108},
                                    {67, 81}, {27, 81}, {21, 66},   {18, 57}};
    static constexpr Row withPrefix[] = {{0, 0},    {242, 0},  {188, 108}, {162, 81},
                                         {135, 72}, {135, 54}, {108, 54},  {108, 54}};
    if (units < 0)
        units = 0;
    if (prefix) {
        const Row r = units < 8 ? withPrefix[units] : Row{PrefixWidth, CellWidth};
        // The 2 stands for the prefix cells: 6 units fill 8 cells, exactly 432 pixels, so the
        // surface first widens at 7 units, to 486.
        const int width = units >= 7 ? (units + 2) * CellWidth : FrameWidth;
        return {r.start, r.pitch, width};
    }
    const Row r = units < 8 ? plain[units] : Row{0, CellWidth};
    const int width = units >= 8 ? units * CellWidth : FrameWidth;
    return {r.start, r.pitch, width};
}

bool scrolls(int bytes, bool prefix) {
    // Halving drops an odd byte: 17 bytes give 8 and stand still, 18 give 9 and scroll. With the
    // prefix, scrolling begins at 14 bytes.
    const int m = prefix ? bytes + 4 : bytes;
    return m / 2 >= 9;
}

QString replaceUnit(const QString& unit) {
    if (unit == QStringLiteral("丨"))
        return QStringLiteral("ー");
    if (unit == QStringLiteral("｜"))
        return QStringLiteral("－");
    if (unit == QStringLiteral("↓"))
        return QStringLiteral("→");
    if (unit == QStringLiteral("↑"))
        return QStringLiteral("←");
    return unit;
}

qint16 firstCode(const QString& unit) {
    const QByteArray bytes = Cp932::encodeLenient(unit);
    if (bytes.isEmpty())
        return 0;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    if (Cp932::isLeadByte(b0) && bytes.size() >= 2) {
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        // Codes from 0x8000 up wrap to negative: 0x889F is 34975, and less 65536 that is -30561,
        // the FirstKanji bound.
        return static_cast<qint16>(static_cast<quint16>((b0 << 8) | b1));
    }
    return static_cast<qint16>(b0);
}

QString familyName(Face face) {
    return face == Face::Mincho ? DisplayFonts::mincho() : DisplayFonts::gothic();
}

void installFaces() {
    DisplayFonts::install();
}

Face faceForUnit(int fontMode, qint16 k) {
    switch (fontMode) {
    case 1:
        return Face::Mincho;
    case 2:
        // Single-byte codes are never negative, so they fall on the kanji side: Gothic here,
        // Mincho in mode 3.
        return k < FirstKanji ? Face::Mincho : Face::Gothic;
    case 3:
        return k < FirstKanji ? Face::Gothic : Face::Mincho;
    case 4:
        return (k >= FullWidthAlnumLow && k <= FullWidthAlnumHigh) ? Face::Gothic : Face::Mincho;
    default:
        return Face::Gothic;
    }
}

std::optional<Face> faceForTsugi(int tsugiwaFontMode) {
    switch (tsugiwaFontMode) {
    case 0:
    case 1:
        return Face::Gothic;
    case 2:
    case 3:
        return Face::Mincho;
    default:
        return std::nullopt;
    }
}

// Modes 1 and 3 differ from faceForTsugi(), so there the prefix mixes both faces.
std::optional<Face> faceForHa(int tsugiwaFontMode) {
    switch (tsugiwaFontMode) {
    case 0:
    case 3:
        return Face::Gothic;
    case 1:
    case 2:
        return Face::Mincho;
    default:
        return std::nullopt;
    }
}

} // namespace Chimei
