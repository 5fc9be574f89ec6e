#pragma once

#include <QString>

// The kana reading of numbers written in digits. The Japanese voice reads
// only kana and knows none of the sound changes of numbers and counters
// (300 is さんびゃく, 1分 is いっぷん), so they are spelt out here.
namespace NumberReading {

// An unsigned decimal number in ASCII digits: "300" → "さんびゃく". A number
// with a leading zero ("0120") or longer than 20 digits is read digit by digit.
QString readDigits(const QString& digits);

// A number that starts at `pos` of `text`, with a decimal part, commas of
// thousands, a following 万 or 億, a time "10:30" and a counter (円, 分, 時,
// 丁目, 本, ...) read together. Returns the reading and sets `length` to
// the characters it covers; empty with `length` 0 when no digit is at `pos`.
QString readAt(const QString& text, qsizetype pos, qsizetype* length);

// A number in kanji numerals at `pos` (三百, 二千五百, 一万二千) as ASCII
// digits, with `length` set to the characters it covers. Only runs of two
// or more numerals with 百, 千, 万 or 億 among them count, and numerals
// before a counter such as 丁目 or 番, since those are the ones whose sound
// changes a word-by-word reading misses; empty otherwise.
QString kanjiNumeralAt(const QString& text, qsizetype pos, qsizetype* length);

// Every number of `text` replaced by its reading; the rest unchanged.
QString readNumbersIn(const QString& text);

} // namespace NumberReading
