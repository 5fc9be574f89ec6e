#pragma once

#include <QByteArray>
#include <QString>

// Byte-wise text functions over the code page 932 form of a text, as the
// display's firmware measures and cuts stop names.

// Length of `text` in code page 932 bytes; characters without a code page 932
// form count as one byte ('?').
int LenB_ASCII(const QString& text);

// The `count` bytes starting at 1-based byte `start`, as text. The range is
// clipped to the text; a position below 1 counts from 1, a negative count is
// empty. A double-byte character cut by either end of the range is dropped,
// so the result never holds half a character.
QString MidB_ASCII(const QString& text, int start, int count);

// `text` with a half-width space before every double-byte character that
// would start on the second byte of a 2-byte unit ("1番線" → "1 番線"), as a
// character display pads them, so that cutting the text into 2-byte units
// never splits (and so drops) a character.
QString PadToUnits(const QString& text);

// A text as a character display shows it: PadToUnits's text together with
// its code page 932 bytes, made in one pass, so that its length and its
// 2-byte units need no second encoding.
struct UnitText {
    QString text;     // PadToUnits(the text)
    QByteArray bytes; // its code page 932 form, '?' for a character without one
    int byteLength() const { return static_cast<int>(bytes.size()); }
    int units() const { return (byteLength() + 1) / 2; }
    // Unit `i` (1-based) as text: what MidB_ASCII(text, 2i - 1, 2) gives,
    // since no character of a padded text spans two units.
    QString unit(int i) const;
};
UnitText ToUnits(const QString& text);

// ASCII digits turned into their full-width forms (0 → ０); other characters stay.
QString ToFullWidthDigits(const QString& text);
