#pragma once

// A route's own readings of its stop names: <route>-words.txt beside its
// files, UTF-8 lines "表記,よみ" (a tab may stand for the comma), which the
// voice takes ahead of every other reading.

#include <QByteArray>
#include <QString>

#include <optional>

namespace edit {

// <folder>/<route>-words.txt for the fare file <folder>/<route>.hy3 (or .csv);
// empty for an unsaved route.
QString routeWordsPathOf(const QString& routeFile);

// Why `kana` cannot be a reading (empty, or other than kana, the long-vowel
// mark and spaces), or nullopt.
std::optional<QString> checkReading(const QString& kana);

// The file `existing` with `word` read as `kana`: its line replaced where the
// file has one (any further lines for the same word dropped), else one added
// at the end. Every other line, comments and blank ones too, stays as it was.
QByteArray setWordReading(const QByteArray& existing, const QString& word, const QString& kana);

// The line of `existing` that gives `word`, as it is written there; nullopt
// when none does.
std::optional<QString> wordLineOf(const QByteArray& existing, const QString& word);
// The file `existing` with the word's line replaced by `line`, or taken out
// for nullopt; added at the end when there was none. Any further lines for
// the word are dropped; every other line stays as it was.
QByteArray setWordLine(const QByteArray& existing, const QString& word,
                       const std::optional<QString>& line);

} // namespace edit
