#pragma once

#include "sound/ReadingText.h"
#include "sound/WordList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class MecabReading;
namespace Reading {
class Gazetteer;
} // namespace Reading

// Japanese text → the kana the voice is given. Output is hiragana with the
// punctuation kept, so the voice pauses where the text does; no kanji and no
// Latin letter ever reaches the Japanese voice (English goes in segments of
// its own). The reading is a pipeline of stages, each in a file of its own:
//
//   1. normalise (ReadingText): NFKC; a bracketed tail of a name is not
//      spoken; in an announcement, a stop of the route is read as the stop
//      name it is;
//   2. words (WordList): the route's words, the user's and the program's own
//      (data/gazetteer/words.tsv), as written;
//   3. gazetteer (Gazetteer, GazetteerData): municipalities and town names,
//      as the route's prefecture and municipalities read them;
//   4. numbers and Latin (NumberReading, LatinReading);
//   5. MeCab (MecabReading): what the stages before left, by the IPA
//      dictionary's pronunciation, a word it does not know kanji by kanji;
//   6. name rules (NameRules): the heads and tails of place names, a table
//      of rows each with its examples;
//   7. compounds (CompoundReading): in a stop name, compounds the dictionary
//      knows only kanji by kanji, read by sound;
//
// and last the readings the dictionary gets wrong for a whole class of words
// in any text (mendWordClasses, MecabReading.h). At each place of the text the
// first of stages 2 to 4 that knows what stands there reads it; what none
// knows goes to MeCab a run at a time, and its words through stages 6 and 7.
class KanaReader {
public:
    // `mecabArgs` as for the mecab command ("-d DIR" picks a dictionary;
    // empty: the IPA dictionary in UTF-8, MecabReading::kIpadicDir); null with
    // `error` set when MeCab or its dictionary cannot be loaded or the
    // dictionary has not the IPA layout. `userWordsPath`
    // names the user's own words file (see readUserWords); a missing file is
    // no error.
    static std::unique_ptr<KanaReader> create(const QString& mecabArgs = {},
                                              QString* error = nullptr,
                                              const QString& userWordsPath = {});
    ~KanaReader();
    KanaReader(const KanaReader&) = delete;
    KanaReader& operator=(const KanaReader&) = delete;

    // A stretch of speech for one voice.
    struct Segment {
        QString text;
        bool english = false; // for the English voice; else kana for the Japanese one
        // The kana as people write them, long vowels as う, い, お (こうえん,
        // not the こーえん the voice is given); English as written.
        QString written = {};
    };

    // Not for two threads at once.
    std::vector<Segment> segments(const QString& text);
    // The segments joined: the kana, with English left as written.
    QString reading(const QString& text);

    using Words = Reading::Words;

    // Words of bus announcements that MeCab reads wrongly, with their reading.
    static const Words& userDictionary();
    // Japan's municipalities with their official readings (data/gazetteer),
    // consulted before MeCab, after the user's words and the built-in ones.
    static const Words& gazetteer();
    // Japan's town and district names with their readings (data/gazetteer),
    // for the heads of stop names: 麻布 あざぶ, 湯迫 ゆば. A name that is
    // also a common word (入場) is read from it only as a stop name; one read
    // more than one way across the country (新田) is not here, and a stop
    // name holding it is a guess.
    static const Words& towns();

    // The user's own words: UTF-8 lines "表記,よみ" (a tab may stand for the
    // comma), readings in hiragana or katakana; blank lines and lines
    // starting with # are skipped, as is any line without both parts.
    static Words readUserWords(const QString& path);
    static constexpr int kMaxUserWords = Reading::kMaxWords;

    static QString toHiragana(const QString& katakana);

    // The route's own readings (<route>-words.txt beside its announcement
    // file), ahead of the user's words; an empty list drops the last route's.
    void setRouteWords(Words words);

    // The stop names or announcements of the route being read. The town names
    // they hold tell in which prefecture the route runs, if they agree on one;
    // a town name is then read as it is read there (八橋 やばせ in Akita,
    // やつはし in Aichi), and a street's 町 as most of that prefecture's town
    // names say it. An empty list forgets the last route's prefecture.
    void setRouteNames(const QStringList& texts);
    // The stop names of the route being read: the prefecture is found from
    // them as above, and in running text (an announcement) each is read as
    // it is read alone, as the route's review shows it: 次は、入場です reads
    // the stop 入場 いりば, not the entrance. An empty list forgets the last
    // route's stops and prefecture.
    void setRouteStops(const QStringList& stops);
    // That prefecture's code (1 北海道 … 47 沖縄県), 0 when none is known.
    int routePrefecture() const;
    static constexpr int kPrefectures = Reading::kPrefectures;
    // Within that prefecture, the municipalities the route runs through, by
    // their local government codes (33100 岡山市; a city of wards is one),
    // if its town names point at a few: a town name is read first as they
    // read it (市場 しじょう in Okayama city, いちば in Tsuyama),
    // and a street's 町 as most of their own town names say it. Empty when
    // they point nowhere.
    QList<quint32> routeMunicipalities() const;

    // Where the reading of a name came from, for a data preparer to check:
    // the route's words, the user's, the gazetteer, the dictionary with every
    // part known, or a guess (an unknown word, or a town name that is read
    // more than one way across the country).
    using Source = Reading::Source;
    using NameReading = ::NameReading; // sound/NameReader.h
    // One stop name as the voice is given it, with the weakest source any
    // part of it came from.
    NameReading nameReading(const QString& name);
    // "route", "words", "gazetteer", "dictionary", "guess".
    static QString sourceName(Source source);

private:
    KanaReader(std::unique_ptr<MecabReading> mecab, Words words);
    // One run of text that no word list, gazetteer, number or Latin rule
    // read, through MeCab and the rules after it. `afterName`: the text goes
    // on from a place name or a street number (山陽団地西一丁目上), so a
    // position word at its start is a tail.
    // The kana as people write them are added to `written`, if given.
    QString readRun(const QString& text, bool afterName = false, QString* written = nullptr);
    // The route's, the user's or the program's own word at `i`, or a longer
    // name of the gazetteer there.
    std::optional<Reading::Match> wordOrPlaceAt(const QString& text, qsizetype i);
    // A whole stop name as the operators of the route's prefecture publish
    // it, unless the route's or the user's words read a part of it.
    std::optional<Reading::Match> publishedName(const QString& stop);
    // `text` read as `municipality` reads it (-1: as the route's do).
    std::vector<Segment> segmentsIn(int municipality, const QString& text);
    // The length of the route's stop that begins at text[i] in running text
    // (0: none).
    qsizetype stopAt(const QString& text, qsizetype i) const;

    std::unique_ptr<MecabReading> mecab_;
    std::unique_ptr<Reading::WordList> words_;
    std::unique_ptr<Reading::Gazetteer> gazetteer_;
    bool nameMode_ = false; // reading a stop name, not an announcement
    // The weakest source met while reading, when nameReading asks for it.
    Reading::Trace* trace_ = nullptr;
    // The route's stop names, longest first.
    std::vector<QString> stops_;
    QHash<QChar, std::vector<size_t>> stopsByFirst_;
    // The route's stops, without their brackets, with the municipality their
    // brackets name where all of that name name the same one (else -1).
    QHash<QString, int> stopMunicipalities_;
};
