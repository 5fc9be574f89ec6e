/*
 * Turns the two built-in lists, municipalities and towns, into the tables a reading looks names up
 * in. readList splits either list into name and kana, and hands back the rest of each line for its
 * caller to parse. placeCodes then turns local government codes into a set of prefectures and a
 * compact field, which voteMunicipalities and foundIn later walk through Municipalities::any. The
 * finished tables are function-local statics, built on first use and constant afterwards;
 * municipalityStems is derived from municipalityList and so builds it as well.
 */
#include "sound/GazetteerData.h"

#include <QResource>
#include <QSet>

#include <algorithm>

// Outside any namespace, as Qt's resource initialiser must be; a resource in a
// static library is dropped by the linker unless something calls it.
static void initGazetteerResource() {
    Q_INIT_RESOURCE(gazetteer);
}

namespace Reading {

// The views put in `where` point into the buffer of `text`, so a caller that asks for `where` must
// also pass `text` and keep it unchanged while it uses them. With `text` null the buffer is a
// local that ends with the call.
Words readList(const QString& resource, std::vector<QByteArrayView>* where, QByteArray* text) {
    initGazetteerResource();
    Words w;
    // Built in, so read from memory: no file is opened.
    const QResource kept(resource);
    if (!kept.isValid())
        return w;
    // Line by line over the one read of the file: a split into a list of
    // lines costs a block for each of the town list's 80,000 lines, and the
    // memory the reader's thread takes once stays taken.
    QByteArray own;
    QByteArray& data = text ? *text : own;
    data = kept.uncompressedData();
    // An upper bound, since comments and blank lines are skipped; the one extra is for a last line
    // without a newline.
    const auto lines = static_cast<size_t>(data.count('\n')) + 1;
    w.reserve(lines);
    if (where)
        where->reserve(lines);
    for (qsizetype at = 0; at < data.size();) {
        qsizetype nl = data.indexOf('\n', at);
        if (nl < 0)
            nl = data.size();
        const QByteArrayView raw(data.constData() + at, nl - at);
        at = nl + 1;
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        const qsizetype tab = raw.indexOf('\t');
        // Drops lines without a tab (-1) and lines with an empty name (0). The calls of front()
        // and back() on names further down rely on this.
        if (tab <= 0)
            continue;
        const qsizetype second = raw.indexOf('\t', tab + 1);
        const qsizetype end = second < 0 ? raw.size() : second;
        w.emplace_back(QString::fromUtf8(raw.first(tab)),
                       QString::fromUtf8(raw.sliced(tab + 1, end - tab - 1)));
        // Pushed even when there is no third field, so that where[k] belongs to w[k] for each k.
        if (where)
            where->push_back(second < 0 ? QByteArrayView() : raw.sliced(second + 1));
    }
    return w;
}

namespace {

// Calls `each` with every part of `list` between the separators `sep`.
template <typename F> void forEachPart(QByteArrayView list, char sep, F&& each) {
    // The <= lets an empty list give one empty part, and a trailing separator an empty last one;
    // the callers have to reject those themselves.
    for (qsizetype at = 0; at <= list.size();) {
        qsizetype end = list.indexOf(sep, at);
        if (end < 0)
            end = list.size();
        each(list.sliced(at, end - at));
        at = end + 1;
    }
}

} // namespace

// A half-open range of positions in `codes`. An unknown name gives {0, 0}, over which a loop does
// nothing.
std::pair<size_t, size_t> MunicipalityList::codesOf(const QString& name) const {
    const auto it = lineOf.constFind(name);
    return it == lineOf.cend() ? std::pair<size_t, size_t>{0, 0}
                               : std::pair{firstCode[*it], firstCode[*it + 1]};
}

Prefectures MunicipalityList::prefecturesOf(const QString& name) const {
    Prefectures set = 0;
    const auto [from, to] = codesOf(name);
    // The thousands of a code are its prefecture: 05201 is held as 5201, which gives 5 and sets
    // bit 4.
    for (size_t k = from; k < to; ++k)
        if (const quint32 p = codes[k] / 1000; p >= 1 && p <= kPrefectures)
            set |= Prefectures{1} << (p - 1);
    return set;
}

const MunicipalityList& municipalityList() {
    static const MunicipalityList list = [] {
        MunicipalityList l;
        std::vector<QByteArrayView> where;
        QByteArray text;
        l.words = readList(QStringLiteral(":/sound/municipalities.tsv"), &where, &text);
        l.firstCode.reserve(l.words.size() + 1);
        l.lineOf.reserve(static_cast<qsizetype>(l.words.size()));
        for (size_t i = 0; i < l.words.size(); ++i) {
            l.firstCode.push_back(l.codes.size());
            // A name listed twice keeps its later line, as insert replaces the value.
            l.lineOf.insert(l.words[i].first, i);
            forEachPart(where[i], ',', [&](QByteArrayView code) {
                bool ok = false;
                const uint n = code.toUInt(&ok);
                // The length is tested on the text, because the leading zero of 05201 is gone from
                // the number.
                if (ok && code.size() == 5)
                    l.codes.push_back(n);
            });
        }
        // Closes the range of the last name, so that codesOf can read firstCode[line + 1] for any
        // line.
        l.firstCode.push_back(l.codes.size());
        return l;
    }();
    return list;
}

namespace {

// "05201,13101": the prefectures those municipalities lie in, and the
// reading's field for them (see Municipalities).
std::pair<Prefectures, quint32> placeCodes(QByteArrayView list, Municipalities& m) {
    Prefectures set = 0;
    quint16 first = 0;
    int count = 0;
    quint32 at = 0;
    forEachPart(list, ',', [&](QByteArrayView code) {
        bool ok = false;
        const uint n = code.toUInt(&ok);
        const int prefecture = static_cast<int>(n / 1000);
        if (!ok || code.size() != 5 || prefecture < 1 || prefecture > kPrefectures)
            return;
        set |= Prefectures{1} << (prefecture - 1);
        // Municipalities are numbered from 0 in the order they are first met, and `codes` maps a
        // number back to its code. The numbers are 16 bits wide to keep the runs small.
        auto number = m.numbers.constFind(n);
        if (number == m.numbers.cend()) {
            number = m.numbers.insert(n, static_cast<quint16>(m.codes.size()));
            m.codes.push_back(n);
        }
        if (count == 0) {
            first = *number;
        } else {
            // A run is its length followed by its numbers, and is begun only at the second code,
            // as a lone municipality fits in the field itself. With `runs` empty and the numbers 0
            // and 1, the second code pushes 1 and 0, then 1, and raises the length: 2, 0, 1, with
            // the field at 0.
            if (count == 1) {
                at = static_cast<quint32>(m.runs.size());
                m.runs.push_back(1);
                m.runs.push_back(first);
            }
            m.runs.push_back(*number);
            ++m.runs[at];
        }
        ++count;
    });
    // Without a valid code the field still has to point at a run, so it gets one of length 0.
    if (count == 0) {
        at = static_cast<quint32>(m.runs.size());
        m.runs.push_back(0);
    }
    return {set, count == 1 ? Municipalities::kOne | first : at};
}

void countMachiCho(Municipalities& m, quint32 where, bool machi) {
    // placeCodes may have numbered new municipalities since the last call, so the counts grow to
    // match before they are indexed. In each pair まち is counted at 0 and ちょう at 1.
    m.machiCho.resize(m.codes.size());
    m.any(where, [&](quint16 k) {
        ++m.machiCho[k][machi ? 0 : 1];
        return false;
    });
}

} // namespace

PlaceIndex::PlaceIndex(Words w) : names(std::move(w)) {
    // Longest first, so that the first name of a byFirst bucket that fits the text is also the
    // longest. byFirst holds positions in the sorted list: it must be filled after the sort, and
    // `names` must not be reordered later.
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (size_t i = 0; i < names.size(); ++i)
        byFirst[names[i].first.front()].push_back(i);
}

// The place of an ending in its list is also its column in TownIndex::tails, so the order here and
// the counts there belong together.
const std::vector<RegionalTail>& regionalTails() {
    static const std::vector<RegionalTail> tails = {
        {u'平',
         {QStringLiteral("たいら"), QStringLiteral("だいら"), QStringLiteral("ひら"),
          QStringLiteral("びら"), QStringLiteral("たい"), QStringLiteral("だい")}},
    };
    return tails;
}

namespace {

// Which of `kana`'s endings `reading` ends in, -1 for none.
qsizetype endingOf(const QString& reading, const QStringList& kana) {
    // The reading must be longer than the ending, as something has to be left for the kanji before
    // the tail.
    for (qsizetype e = 0; e < kana.size(); ++e)
        if (reading.endsWith(kana[e]) && reading.size() > kana[e].size())
            return e;
    return -1;
}

} // namespace

const TownIndex& townIndex() {
    static const TownIndex towns = [] {
        Words ambiguous;
        std::vector<QByteArrayView> where;
        QByteArray text;
        Words all = readList(QStringLiteral(":/sound/towns.tsv"), &where, &text);
        QHash<QString, std::vector<RegionalReading>> regional;
        regional.reserve(static_cast<qsizetype>(all.size()));
        TownIndex index;
        for (size_t k = 0; k < all.size(); ++k) {
            const auto& [name, kana] = all[k];
            std::vector<RegionalReading>& readings = regional[name];
            Municipalities& places = index.municipalities;
            // The third field has two forms. Bare codes belong to the reading in the second field,
            // while A=05201|B=13101 gives each reading its own places, here A in prefecture 5 and
            // B in 13.
            if (!where[k].contains('=')) {
                const auto [prefectures, run] = placeCodes(where[k], places);
                readings.push_back({kana, prefectures, run});
            } else {
                forEachPart(where[k], '|', [&](QByteArrayView part) {
                    const qsizetype eq = part.indexOf('=');
                    if (eq <= 0)
                        return;
                    const auto [prefectures, run] = placeCodes(part.sliced(eq + 1), places);
                    readings.push_back({QString::fromUtf8(part.first(eq)), prefectures, run});
                });
            }
            // A name of one character is left out: its kanji has nothing leading it.
            for (size_t rule = 0; rule < regionalTails().size() && name.size() >= 2; ++rule) {
                const RegionalTail& tail = regionalTails()[rule];
                if (name.back() != tail.kanji)
                    continue;
                if (index.tails.size() < regionalTails().size())
                    index.tails.resize(regionalTails().size());
                for (const RegionalReading& r : readings) {
                    const qsizetype e = endingOf(r.kana, tail.kana);
                    // A reading found in prefectures 5 and 13 adds one to the entries 4 and 12
                    // under its ending. Where no ending fits, e is -1 and the loop does not run.
                    for (int p = 0; e >= 0 && p < kPrefectures; ++p)
                        index.tails[rule][static_cast<size_t>(p)][static_cast<size_t>(e)] +=
                            (r.where >> p) & 1;
                }
            }
            if (name.endsWith(u'町')) {
                for (const RegionalReading& r : readings) {
                    const bool machi = r.kana.endsWith(u"まち");
                    if (!machi && !r.kana.endsWith(u"ちょう"))
                        continue;
                    auto& count = machi ? index.machi : index.cho;
                    for (int p = 0; p < kPrefectures; ++p)
                        count[static_cast<size_t>(p)] += (r.where >> p) & 1;
                    countMachiCho(places, r.municipalities, machi);
                }
            }
            // `regional` is a hash and cannot be searched longest first; this bounds the length of
            // text worth looking up in it.
            index.longestRegional = std::max(index.longestRegional, name.size());
        }
        // The few names of several readings move out, and the list itself
        // becomes the unique ones: no second copy of 80,000 names.
        std::vector<bool> moved(all.size(), false);
        // Has to follow the loop above, which still reads the strings moved out here. `moved`
        // remembers which they were, since a moved-from string can no longer be asked for its |.
        for (size_t k = 0; k < all.size(); ++k) {
            if (all[k].second.contains(u'|')) {
                ambiguous.push_back(std::move(all[k]));
                moved[k] = true;
            }
        }
        size_t kept = 0;
        for (size_t k = 0; k < all.size(); ++k) {
            // Closes the gaps in place and keeps the order: with entry 1 of four moved out, 2 goes
            // to 1 and 3 to 2, and three are kept.
            if (!moved[k])
                all[kept++] = std::move(all[k]);
        }
        all.resize(kept);
        // Municipalities numbered after the last 町 name have no counts yet; this gives them zeros,
        // so that any number can index machiCho.
        index.municipalities.machiCho.resize(index.municipalities.codes.size());
        index.municipalities.runs.shrink_to_fit();
        index.unique = PlaceIndex(std::move(all));
        index.ambiguous = PlaceIndex(std::move(ambiguous));
        index.regional = std::move(regional);
        return index;
    }();
    return towns;
}

// Each call is one name with one vote, shared evenly: a name found in four municipalities gives
// each 0.25, so widespread names say little. `votes` adds up over the calls, while `here` is
// refilled each time and left sorted. A name with no municipality leaves the votes as they were.
void voteMunicipalities(const std::vector<RegionalReading>& readings, const Municipalities& m,
                        std::vector<double>& votes, std::vector<quint16>& here) {
    here.clear();
    for (const RegionalReading& r : readings)
        m.any(r.municipalities, [&](quint16 k) {
            here.push_back(k);
            return false;
        });
    std::sort(here.begin(), here.end());
    // Two readings may share a municipality, which must get only one share.
    here.erase(std::unique(here.begin(), here.end()), here.end());
    votes.resize(m.codes.size());
    for (quint16 number : here)
        votes[number] += 1.0 / static_cast<double>(here.size());
}

// `municipalities` must be sorted, as the binary search needs.
bool foundIn(const RegionalReading& r, const Municipalities& m,
             const std::vector<quint16>& municipalities) {
    return m.any(r.municipalities, [&](quint16 k) {
        return std::binary_search(municipalities.begin(), municipalities.end(), k);
    });
}

// Null means either that no reading is found there or that several are, so a caller cannot tell
// the two apart. The pointer goes into `readings` and lasts only as long as that vector is
// unchanged.
const RegionalReading* readingIn(const std::vector<RegionalReading>& readings,
                                 const Municipalities& m,
                                 const std::vector<quint16>& municipalities) {
    const RegionalReading* only = nullptr;
    for (const RegionalReading& r : readings) {
        if (!foundIn(r, m, municipalities))
            continue;
        if (only)
            return nullptr;
        only = &r;
    }
    return only;
}

// Municipality names without their 市, 町 or 村, with the reading cut to match: 五泉市 ごせんし gives 五泉
// ごせん.
const PlaceIndex& municipalityStems() {
    static const PlaceIndex index = [] {
        QHash<QString, QStringList> readings;
        QSet<QString> whole;
        for (const auto& [name, kana] : municipalityList().words) {
            // Done before the names are filtered, so that the check below knows the short ones and
            // those with 郡 or 区 too.
            whole.insert(name);
            const QChar suffix = name.back();
            const QStringList sounds =
                suffix == u'市'   ? QStringList{QStringLiteral("し")}
                : suffix == u'町' ? QStringList{QStringLiteral("ちょう"), QStringLiteral("まち")}
                : suffix == u'村' ? QStringList{QStringLiteral("むら"), QStringLiteral("そん")}
                                  : QStringList{};
            // Leaves stems of at least two characters.
            if (name.size() < 3 || name.contains(u'郡') || name.contains(u'区'))
                continue;
            for (const QString& sound : sounds) {
                if (kana.endsWith(sound) && kana.size() > sound.size()) {
                    readings[name.chopped(1)] << kana.chopped(sound.size());
                    break;
                }
            }
        }
        Words stems;
        for (auto it = readings.cbegin(); it != readings.cend(); ++it) {
            QStringList kana = it.value();
            kana.removeDuplicates();
            // A stem stays only if all its municipalities agree on the reading, and if it is not
            // itself the full name of one, which has its own line in the list.
            if (kana.size() == 1 && !whole.contains(it.key()))
                stems.emplace_back(it.key(), kana.front());
        }
        return PlaceIndex(std::move(stems));
    }();
    return index;
}

} // namespace Reading
