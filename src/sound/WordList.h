#pragma once

// The words stage of the reading: the route's own words (<route>-words.txt),
// the user's (speech-words.txt) and the program's own (data/gazetteer/
// words.tsv), read as written wherever they stand, longest first.

#include "sound/ReadingText.h"

#include <QChar>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace Reading {

// A stretch of the text with its reading and where that came from.
struct Match {
    QString word;
    QString kana;
    Source source;
    // How the gazetteer found it, for the doubts of a reading (none: a word).
    QString how = {};
};

// The program's own words: words of bus announcements and of stop names that
// MeCab reads wrongly, longest first, each with ヶ also with ケ.
const Words& builtInWords();

// Common words MeCab cuts inside names (data/gazetteer/kept-whole.tsv),
// longest first: read whole where its analysis cuts them (NameRules.h).
const Words& keptWholeWords();
// Whether one of them begins inside text[at, at + length) and runs on past
// its end (地蔵 of すずかけ地蔵尊).
bool cutsAKeptWholeWord(const QString& text, qsizetype at, qsizetype length);

// The user's own words: UTF-8 lines "表記,よみ" (split as WordsFile splits
// them; the columns after the reading are not the voice's), readings in
// hiragana or katakana; blank lines and lines starting with # are skipped, as
// is any line without both parts. At most kMaxWords;
// a file that is there and cannot be used is said on standard error.
Words readWordsFile(const QString& path);
constexpr int kMaxWords = 10000;

class WordList {
public:
    explicit WordList(Words userWords);
    // The route's words, ahead of the user's; empty drops the last route's.
    void setRouteWords(Words words);

    // The longest word at text[i]; of two as long, the route's before the
    // user's before the program's own.
    std::optional<Match> longestAt(const QString& text, qsizetype i) const;
    // Whether one of the words begins inside text[at, at + length) and runs on
    // past its end.
    bool cutsAWord(const QString& text, qsizetype at, qsizetype length) const;
    // Whether one of the route's or the user's words stands in the text.
    bool hasOwnWordIn(const QString& text) const;

private:
    void index();

    Words routeWords_;
    Words userWords_;
    // The route's first, then the user's, then the built-in ones, longest first.
    Words words_;
    std::vector<Source> sources_;
    QHash<QChar, std::vector<size_t>> byFirst_;
};

} // namespace Reading
