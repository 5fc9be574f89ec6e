#pragma once

#include <QString>

// Latin letters in a Japanese announcement. The Japanese voice switches to
// English at the first Latin letter and then reads the kana after it as
// "Japanese letter", so Latin text never reaches it: acronyms become the
// Japanese names of the letters (IC → あいしー), a few card and service names
// their usual kana, and English words go to the English voice on their own.
namespace LatinReading {

// Hiragana names of the letters of `word` ("JR" → "じぇいあーる"); other
// characters are dropped.
QString letterNames(const QString& word);

// The kana of a Latin name Japanese speakers say as a word (Wi-Fi, Suica,
// PASMO), matched without regard to case; empty when `word` is none.
QString loanWord(const QString& word);

// True when `word` (ASCII letters, with - . ' inside) is said letter by letter:
// all capitals (ATM, JR), a single letter, or no vowel at all (km, mm).
bool isAcronym(const QString& word);

// The length of the run of Latin letters at `pos` with - . ' & joining its
// parts (Wi-Fi, U.S.A); 0 when no ASCII letter is at `pos`.
qsizetype wordAt(const QString& text, qsizetype pos);

// The length of the English phrase at `pos`: ASCII words, digits, blanks and
// punctuation up to the first other character, when at least one of its
// words is English (not an acronym nor a loan word); 0 otherwise. Trailing
// blanks are left out.
qsizetype englishPhraseAt(const QString& text, qsizetype pos);

} // namespace LatinReading
