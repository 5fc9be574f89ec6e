#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct mecab_t;

// Japanese text → the kana the voice is given: NFKC, the announcement words
// of the user dictionary, numbers by NumberReading, Latin letters by
// LatinReading, everything else by MeCab's pronunciation field (は → わ).
// Output is hiragana with the punctuation kept, so the voice pauses where
// the text does; no kanji and no Latin letter ever reaches the Japanese
// voice (English goes in segments of its own).
class KanaReader {
public:
    // The dictionary the readings are made for: the IPA dictionary in UTF-8,
    // opened by its own path whatever the system's default dictionary is
    // (another one gives other features or none).
    static constexpr const char* kIpadicDir = "/var/lib/mecab/dic/ipadic-utf8";

    // `mecabArgs` as for the mecab command ("-d DIR" picks a dictionary; empty:
    // kIpadicDir); null with `error` set when MeCab or its dictionary cannot
    // be loaded or the dictionary has not the IPA layout. `userWordsPath`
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
    };

    // Not for two threads at once.
    std::vector<Segment> segments(const QString& text);
    // The segments joined: the kana, with English left as written.
    QString reading(const QString& text);

    using Words = std::vector<std::pair<QString, QString>>;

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
    static constexpr int kMaxUserWords = 10000;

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
    int routePrefecture() const { return region_; }
    static constexpr int kPrefectures = 47;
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
    enum class Source { Route, Words, Gazetteer, Dictionary, Guess };
    struct NameReading {
        QString kana;
        Source source = Source::Dictionary;
    };
    // One stop name as the voice is given it, with the weakest source any
    // part of it came from.
    NameReading nameReading(const QString& name);
    // "route", "words", "gazetteer", "dictionary", "guess".
    static QString sourceName(Source source);

private:
    KanaReader(mecab_t* m, Words words);
    void indexWords();
    // `afterName`: the text goes on from a place name or a street number
    // (山陽団地西一丁目上), so a position word at its start is a tail.
    QString mecabReading(const QString& text, bool afterName = false);
    // What MeCab reads `word` alone as: one common word (市場), one place
    // name (神谷), or anything else.
    enum class WordKind { Common, Place, Other };
    WordKind wordKind(const QString& word);
    // The length of a proper noun MeCab reads at text[i] (六本木), else 0.
    qsizetype properNounAt(const QString& text, qsizetype i);
    // Whether text begins with one word of kanji that the dictionary knows
    // as a noun (千歳, 天間), and its length.
    bool headedWordAt(const QString& text, qsizetype* length);
    // A stop name (without its bracket) as the operators of the route's
    // prefecture publish it (data/gazetteer/stops.tsv), unless the route's
    // or the user's words read a part of it or it is a town of the route's
    // own municipalities.
    std::optional<QString> publishedReading(const QString& stop);
    bool nameMode_ = false; // reading a stop name, not an announcement
    // The weakest source met while reading, when nameReading asks for it.
    void note(Source s);
    std::optional<Source>* trace_ = nullptr;
    // The longest word of the user's, the built-in ones or the gazetteer at `i`.
    struct Match {
        QString word;
        QString kana;
        Source source;
    };
    std::optional<Match> longestAt(const QString& text, qsizetype i);
    // Whether one of the route's, the user's or the built-in words begins
    // inside text[at, at + length) and runs on past its end.
    bool cutsABuiltInWord(const QString& text, qsizetype at, qsizetype length) const;
    // The longest town name at `i` read one way in the route's prefecture, or
    // in its municipalities (`ownMunicipality` then set).
    std::optional<Match> regionalAt(const QString& text, qsizetype i,
                                    bool* ownMunicipality = nullptr);
    int region_ = 0;
    // The route's stop names, longest first, and the length of the one that
    // begins at text[i] in running text (0: none).
    std::vector<QString> stops_;
    QHash<QChar, std::vector<size_t>> stopsByFirst_;
    qsizetype stopAt(const QString& text, qsizetype i) const;
    // The route's municipalities (numbers of the town list), sorted.
    std::vector<quint16> municipalities_;
    // A municipality is the route's if its names give it this many votes and
    // at least 1 / kMunicipalityShare of the leading one's; its own 町 names
    // tell a street's 町 where it has this many.
    static constexpr double kMunicipalityVotes = 2;
    static constexpr double kMunicipalityShare = 4;
    static constexpr int kMunicipalityStreets = 5;
    void findRouteMunicipalities(const std::vector<double>& votes);
    // Sets the route's municipalities and the street's 町 by them.
    void setMunicipalities(std::vector<quint16> numbers);
    // How the route's municipalities say a street's 町, where they have
    // enough town names in 町 to tell.
    enum class Street { Unknown, Machi, Cho };
    Street municipalStreet_ = Street::Unknown;
    // A town name in 町 that the route's municipalities do not have, read
    // ちょう as another place says it: まち where they say まち.
    void streetOfElsewhere(Match& town) const;
    // The municipality of the route's prefecture that the bracketed tail at
    // text[at] names (栄町（三沢）), -1 for none.
    int bracketMunicipality(const QString& text, qsizetype at) const;
    // `text` read as `municipality` reads it (-1: as the route's do).
    std::vector<Segment> segmentsIn(int municipality, const QString& text);
    // The route's stops, without their brackets, with the municipality their
    // brackets name where all of that name name the same one (else -1).
    QHash<QString, int> stopMunicipalities_;
    // The route's municipalities, else its prefecture, say まち for most of
    // their town names in 町.
    bool streetMachi_ = false;
    // The sound the route's prefecture gives the last kanji of its names
    // where one leads (平 たい in Aomori).
    QHash<QChar, QString> regionalTails_;
    void matchMunicipality(const QString& text, qsizetype i, std::optional<Match>& best);
    void matchMunicipalityStem(const QString& text, qsizetype i, std::optional<Match>& best);
    // The longest of `names` (longest first, indexed by first character) at
    // text[i] that is longer than `best` and that the dictionary does not
    // read otherwise.
    void matchPlaceList(const Words& names, const QHash<QChar, std::vector<size_t>>& byFirst,
                        const QString& text, qsizetype i, std::optional<Match>& best);
    void matchTown(const QString& text, qsizetype i, std::optional<Match>& best);
    // Whether MeCab reads a word across the end of text[at, at + length), and
    // whether that word starts at its last character (市 of 市役所).
    enum class Split { No, Crosses, SuffixRunsOn };
    Split splitsAWord(const QString& text, qsizetype at, qsizetype length);
    QString kanjiReading(QChar kanji);
    QString unknownReading(const QString& surface);

    QHash<QChar, QString> kanjiCache_;

    mecab_t* mecab_;
    Words routeWords_;
    Words userWords_;
    // The route's first, then the user's, then the built-in ones, longest first.
    Words words_;
    std::vector<Source> wordSources_;
    QHash<QChar, std::vector<size_t>> byFirst_;
    Words places_;
    QHash<QChar, std::vector<size_t>> placesByFirst_;
};
