#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Rules of the stop-name line that need no window: where the 2-byte units of a
// name stand, when a name scrolls, which characters are swapped for ones that
// read better as dots, and which face draws a unit or the "次は" prefix.
namespace Chimei {

// The visible window of the line, 432 × 56, everywhere the line is placed or
// drawn, and the width of one character cell.
inline constexpr int FrameWidth = 432;
inline constexpr int FrameHeight = 56;
inline constexpr int CellWidth = 54;
// The prefix takes the first two cells.
inline constexpr int PrefixWidth = 2 * CellWidth;

struct Layout {
    int start = 0;        // x of the first unit
    int pitch = 0;        // step from one unit to the next
    int surfaceWidth = 0; // width of the text surface
};

// Placement of a name of `units` whole 2-byte units, with or without the
// prefix. Short names are spread over the window; 8 units and more (6 with
// the prefix) stand cell by cell and widen the surface when they overflow.
Layout layoutFor(int units, bool prefix);

// A name scrolls when it does not fit: `bytes` is its length in code page 932
// bytes; the prefix counts as 4 more.
bool scrolls(int bytes, bool prefix);

// The dot font has no good vertical bar or up/down arrows, so units that are
// exactly one of those are shown as their horizontal counterparts.
QString replaceUnit(const QString& unit);

// The code page 932 code of the unit's first character as a 16-bit signed
// number: a double-byte character gives its two bytes (negative), a
// single-byte one its byte value, a character without a code page 932 form
// that of '?'. 0 for the empty text.
qint16 firstCode(const QString& unit);

enum class Face { Gothic, Mincho };

// The family names the element asks for; installFaces() maps them onto the
// installed IPA faces.
QString familyName(Face face);
void installFaces();

// Face of a name's unit by the FontMode option and the unit's code k.
Face faceForUnit(int fontMode, qint16 k);

// Faces of the prefix's two characters by TsugiwaFontMode; empty means "keep
// the face the sampling surface already has".
std::optional<Face> faceForTsugi(int tsugiwaFontMode);
std::optional<Face> faceForHa(int tsugiwaFontMode);

} // namespace Chimei
