#pragma once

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

// ASCII digits turned into their full-width forms (0 → ０); other characters stay.
QString ToFullWidthDigits(const QString& text);
