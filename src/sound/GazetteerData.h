#pragma once

// The gazetteer's lists (data/gazetteer, built into the program as
// resources), read once and shared by every reader: Japan's municipalities
// and its town names with their readings, where each reading is found, and
// the municipalities' names without their 市, 町 or 村. Gazetteer.h reads
// names by them for one route.

#include "sound/ReadingText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

namespace Reading {

// A resource of lines "表記<TAB>よみ" (# starts a note), and for the towns a
// third column, handed to `where` when asked for: views into `text`, which
// keeps the file's bytes.
Words readList(const QString& resource, std::vector<QByteArrayView>* where = nullptr,
               QByteArray* text = nullptr);

// A set of prefectures, bit n - 1 for the prefecture of code n.
using Prefectures = quint64;

// The municipalities list, read once: each name with its official reading
// (the gazetteer), and the codes of the municipalities that have it (伊達市:
// 01233 and 07213).
struct MunicipalityList {
    Words words;
    std::vector<quint32> codes;    // every line's codes, one line after another
    std::vector<size_t> firstCode; // line k's are [firstCode[k], firstCode[k + 1])
    QHash<QString, size_t> lineOf;

    // The codes of the municipalities of that name: [begin, end) into codes.
    std::pair<size_t, size_t> codesOf(const QString& name) const;
    // The prefectures that have a municipality of that name.
    Prefectures prefecturesOf(const QString& name) const;
};
const MunicipalityList& municipalityList();

// The municipalities of the town list, numbered as they are first met, and
// the runs of those numbers the readings of several point into: a count,
// then that many municipalities (two bytes each, where the country has under
// 2,000). Most readings are found in one municipality alone, whose number
// they hold themselves, with kOne set: no run for the 70,000 of them.
struct Municipalities {
    std::vector<quint32> codes; // number → local government code (33100 岡山市)
    QHash<quint32, quint16> numbers;
    std::vector<quint16> runs;
    // Of the town names ending in 町 in each municipality, how many say まち
    // and how many ちょう.
    std::vector<std::array<int, 2>> machiCho;
    int prefecture(quint16 number) const { return static_cast<int>(codes[number] / 1000); }
    static constexpr quint32 kOne = 0x80000000U;
    // Calls `each` with the number of every municipality of `where` (a
    // reading's field) until it returns true; whether it did.
    template <typename F> bool any(quint32 where, F&& each) const {
        if (where & kOne)
            return each(static_cast<quint16>(where & 0xFFFFU));
        for (quint32 k = 1; k <= runs[where]; ++k)
            if (each(runs[where + k]))
                return true;
        return false;
    }
};

// Every reading of a town name with the prefectures it is read so in: 八橋
// is やばせ in Akita and やつはし in Aichi, whatever most of the country says;
// and the municipalities, for a route known to run through a few: 市場 is
// しじょう in Okayama city and いちば in Tsuyama.
struct RegionalReading {
    QString kana;
    Prefectures where = 0;
    quint32 municipalities = 0; // its one municipality or its run (see Municipalities)
};

// Names longest first, indexed by their first character.
struct PlaceIndex {
    Words names;
    QHash<QChar, std::vector<size_t>> byFirst;
    PlaceIndex() = default;
    explicit PlaceIndex(Words w);
};

// The last kanji of a place name whose sound differs from region to region:
// 前平 is まえたい in Aomori and まえだいら in Iwate. Each with the endings it
// is read with, longest first so that たいら is not taken for たい. (沢, さわ
// in the north and ざわ further south, leads too weakly to tell.)
struct RegionalTail {
    QChar kanji;
    QStringList kana;
};
const std::vector<RegionalTail>& regionalTails();

// The town list's lines with one reading, and those with several ("|"
// between them), which read no name but make it a guess; and every name's
// readings by prefecture, for a route known to lie in one.
struct TownIndex {
    PlaceIndex unique;
    PlaceIndex ambiguous;
    QHash<QString, std::vector<RegionalReading>> regional;
    qsizetype longestRegional = 0;
    // Of the town names ending in 町 in each prefecture, how many say まち
    // and how many ちょう.
    std::array<int, kPrefectures> machi{};
    std::array<int, kPrefectures> cho{};
    // Of the town names ending in each of the regionalTails, how many end
    // in each of its readings, by prefecture.
    std::vector<std::array<std::array<int, 8>, kPrefectures>> tails;
    Municipalities municipalities;
};
const TownIndex& townIndex();

// The municipalities without their 市, 町 or 村, as stop names carry them
// (能代駅前, 平取病院前), where only one municipality has that name.
const PlaceIndex& municipalityStems();

// A town name met among a route's names votes for the municipalities that
// have it, as for the prefectures: one found in one city alone far more than
// one found in many. `here` is room for the name's municipalities, kept from
// name to name.
void voteMunicipalities(const std::vector<RegionalReading>& readings, const Municipalities& m,
                        std::vector<double>& votes, std::vector<quint16>& here);
// Whether a reading is found in one of the (sorted) municipalities.
bool foundIn(const RegionalReading& r, const Municipalities& m,
             const std::vector<quint16>& municipalities);
// The one of a town name's readings found in the municipalities, null when
// none is or several are.
const RegionalReading* readingIn(const std::vector<RegionalReading>& readings,
                                 const Municipalities& m,
                                 const std::vector<quint16>& municipalities);

} // namespace Reading
