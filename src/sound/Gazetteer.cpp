#include "sound/Gazetteer.h"

#include "sound/GazetteerData.h"
#include "sound/MecabReading.h"
#include "sound/StopReadings.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <bit>

namespace Reading {

namespace {

// The municipalities longest first (五泉市 before 泉市), shared by every reader.
const PlaceIndex& municipalitiesLongestFirst() {
    static const PlaceIndex index(municipalityList().words);
    return index;
}

} // namespace

Gazetteer::Gazetteer(MecabReading& mecab) : mecab_(mecab) {
    // Built here, once for all readers, rather than in the first speech.
    townIndex();
    StopReadings::builtIn();
}

std::optional<Match> Gazetteer::publishedName(const QString& stop) {
    if (region_ == 0)
        return std::nullopt;
    bool own = false;
    if (const auto town = regionalAt(stop, 0, true, &own); town && own && town->word == stop)
        return std::nullopt;
    const auto r = StopReadings::builtIn().find(stop, region_);
    if (!r)
        return std::nullopt;
    return Match{stop, r->kana, Source::Gazetteer,
                 QStringLiteral("published:%1/%2").arg(r->votes).arg(r->feeds)};
}

void Gazetteer::setRouteNames(const QStringList& texts) {
    region_ = 0;
    streetMachi_ = false;
    regionalTails_.clear();
    municipalities_.clear();
    municipalStreet_ = Street::Unknown;
    const TownIndex& towns = townIndex();
    // Each town name met votes for the prefectures that have it, a name found
    // in one prefecture alone (御所野) far more than one found all over.
    std::array<double, kPrefectures> votes{};
    std::vector<double> places;
    std::vector<quint16> scratch;
    for (const QString& raw : texts) {
        const QString text = raw.normalized(QString::NormalizationForm_KC);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!isKanji(text[i]) || !placeStart(text, i, true))
                continue;
            for (qsizetype n = std::min(towns.longestRegional, text.size() - i); n >= 2; --n) {
                const auto it = towns.regional.constFind(text.mid(i, n));
                if (it == towns.regional.cend())
                    continue;
                Prefectures all = 0;
                for (const RegionalReading& r : *it)
                    all |= r.where;
                const int count = std::popcount(all);
                for (int p = 0; p < kPrefectures && count > 0; ++p)
                    if ((all >> p) & 1)
                        votes[static_cast<size_t>(p)] += 1.0 / count;
                voteMunicipalities(*it, towns.municipalities, places, scratch);
                i += n - 1;
                break;
            }
        }
    }
    size_t top = 0;
    for (size_t p = 1; p < votes.size(); ++p)
        if (votes[p] > votes[top])
            top = p;
    double second = 0;
    for (size_t p = 0; p < votes.size(); ++p)
        if (p != top)
            second = std::max(second, votes[p]);
    // A route of a few stops may name no town at all; one whose names are
    // found alike in two prefectures is in neither for sure.
    if (votes[top] < 2 || votes[top] < 1.5 * second)
        return;
    region_ = static_cast<int>(top) + 1;
    streetMachi_ = towns.machi[top] > towns.cho[top];
    // A name's last kanji as the region's own town names end in it, where
    // enough of them do so that one sound clearly leads.
    for (size_t rule = 0; rule < towns.tails.size(); ++rule) {
        const auto& count = towns.tails[rule][top];
        const auto lead = std::max_element(count.begin(), count.end());
        int rest = 0;
        for (auto c = count.begin(); c != count.end(); ++c)
            if (c != lead)
                rest = std::max(rest, *c);
        if (*lead >= 10 && *lead * 5 >= rest * 6)
            regionalTails_.insert(Reading::regionalTails()[rule].kanji,
                                  Reading::regionalTails()[rule].kana[lead - count.begin()]);
    }
    findRouteMunicipalities(places);
}

void Gazetteer::findRouteMunicipalities(const std::vector<double>& votes) {
    const Municipalities& m = townIndex().municipalities;
    // Within the route's prefecture, the municipality its names point at most,
    // and those it runs on into, which its names point at nearly as often: a
    // neighbour's few names on the way (a town the next city also has) are
    // no sign that the route runs there.
    double top = 0;
    for (size_t k = 0; k < votes.size(); ++k)
        if (m.prefecture(static_cast<quint16>(k)) == region_)
            top = std::max(top, votes[k]);
    if (top < kMunicipalityVotes)
        return;
    std::vector<quint16> route;
    for (size_t k = 0; k < votes.size(); ++k)
        if (m.prefecture(static_cast<quint16>(k)) == region_ && votes[k] >= kMunicipalityVotes &&
            votes[k] * kMunicipalityShare >= top)
            route.push_back(static_cast<quint16>(k));
    setMunicipalities(std::move(route));
}

void Gazetteer::setMunicipalities(std::vector<quint16> numbers) {
    const TownIndex& towns = townIndex();
    const Municipalities& m = towns.municipalities;
    municipalities_ = std::move(numbers);
    std::sort(municipalities_.begin(), municipalities_.end());
    // A street's 町 as most of those municipalities' own town names say it,
    // where they have enough of them to tell, before the prefecture's way.
    int machi = 0;
    int cho = 0;
    for (quint16 k : municipalities_) {
        machi += m.machiCho[k][0];
        cho += m.machiCho[k][1];
    }
    const auto p = static_cast<size_t>(region_ - 1);
    municipalStreet_ = Street::Unknown;
    if (machi + cho >= kMunicipalityStreets) {
        streetMachi_ = machi > cho;
        municipalStreet_ = streetMachi_ ? Street::Machi : Street::Cho;
    } else if (region_ != 0) {
        streetMachi_ = towns.machi[p] > towns.cho[p];
    }
}

void Gazetteer::streetOfElsewhere(Match& town) const {
    if (municipalStreet_ != Street::Machi || !town.word.endsWith(u'町') ||
        !town.kana.endsWith(u"ちょう"))
        return;
    // 寿町 on a route in Akita city, which has none: Yokote's ことぶきちょう
    // tells how Yokote says its street, not how Akita city does, whose own
    // towns say まち. Only for a name said both ways somewhere (寿町
    // ことぶきちょう, ことぶきまち), not one always said one way (赤館町). Not
    // the other way round: a まち said elsewhere is mostly an old street's
    // (河原町, 元町), said so even where most towns say ちょう.
    const TownIndex& towns = townIndex();
    const auto it = towns.regional.constFind(town.word);
    if (it == towns.regional.cend())
        return;
    bool saidMachi = false;
    for (const RegionalReading& r : *it) {
        if (foundIn(r, towns.municipalities, municipalities_))
            return; // the route's own town
        saidMachi = saidMachi || r.kana.endsWith(u"まち");
    }
    if (saidMachi)
        town.kana = town.kana.chopped(3) + QStringLiteral("まち");
}

int Gazetteer::bracketMunicipality(const QString& text, qsizetype at) const {
    const qsizetype n = bracketTailAt(text, at);
    if (region_ == 0 || n < 3)
        return -1;
    // 栄町（三沢）, 新町(野辺地), 役場前[東北町]: the municipality of the
    // route's prefecture the bracket names, with or without its 市, 町 or 村.
    const QString inside = text.mid(at + 1, n - 2).trimmed();
    const Municipalities& m = townIndex().municipalities;
    const MunicipalityList& list = municipalityList();
    int found = -1;
    for (const QString& name : {inside, inside + u'市', inside + u'町', inside + u'村'}) {
        const auto [from, to] = list.codesOf(name);
        for (size_t k = from; k < to; ++k) {
            const quint32 code = list.codes[k];
            const auto number = m.numbers.constFind(code);
            if (static_cast<int>(code / 1000) != region_ || number == m.numbers.cend())
                continue;
            if (found >= 0 && found != *number)
                return -1; // two of that prefecture so named
            found = *number;
        }
    }
    return found;
}

QList<quint32> Gazetteer::municipalityCodes() const {
    QList<quint32> codes;
    for (quint16 k : municipalities_)
        codes.push_back(townIndex().municipalities.codes[k]);
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::optional<Match> Gazetteer::regionalAt(const QString& text, qsizetype i, bool nameMode,
                                           bool* ownMunicipality) {
    if (region_ == 0)
        return std::nullopt;
    const TownIndex& towns = townIndex();
    const Prefectures here = Prefectures{1} << (region_ - 1);
    for (qsizetype n = std::min(towns.longestRegional, text.size() - i); n >= 2; --n) {
        const QString name = text.mid(i, n);
        const auto it = towns.regional.constFind(name);
        if (it == towns.regional.cend())
            continue;
        const RegionalReading* only = nullptr;
        int found = 0;
        for (const RegionalReading& r : *it) {
            if (r.where & here) {
                only = &r;
                ++found;
            }
        }
        // The route's own municipalities first: 市場 is しじょう in Okayama
        // city and いちば elsewhere in Okayama.
        const RegionalReading* local = readingIn(*it, towns.municipalities, municipalities_);
        if (local) {
            only = local;
            found = 1;
        }
        // Read two ways even there (中島 なかじま, なかしま): no evidence.
        if (found != 1)
            continue;
        if (mecab_.splitsAWord(text, i, n) != MecabReading::Split::No)
            continue;
        if (!nameMode && mecab_.wordKind(name) == MecabReading::WordKind::Common)
            continue;
        if (ownMunicipality)
            *ownMunicipality = local != nullptr;
        return Match{name, only->kana, Source::Gazetteer,
                     local                     ? QStringLiteral("town:own")
                     : municipalities_.empty() ? QStringLiteral("town:pref")
                                               : QStringLiteral("town:notRoute")};
    }
    return std::nullopt;
}

void Gazetteer::matchTown(const QString& text, qsizetype i, bool nameMode,
                          std::optional<Match>& best, Trace* trace) {
    static const std::vector<size_t> none;
    // A town of the route's own municipality before a municipality of the
    // same name elsewhere: 昭和町 of Tsuyama, しょうわまち, is no town of
    // Yamanashi.
    bool own = false;
    if (auto local = regionalAt(text, i, nameMode, &own);
        local && (!best || local->word.size() > best->word.size() ||
                  (own && local->word.size() == best->word.size())))
        best = std::move(local);
    const PlaceIndex& towns = townIndex().unique;
    const std::optional<Match> before = best;
    matchPlaceList(towns.names, towns.byFirst, text, i, nameMode, best);
    // 能代 is a town of Niigata (のうだい) and a city of Akita (のしろし): on a
    // route known to lie in a prefecture that has no town of the name, the
    // municipality's name comes before the town of another place.
    if (region_ != 0 && best && (!before || best->word != before->word)) {
        const auto it = townIndex().regional.constFind(best->word);
        Prefectures where = 0;
        if (it != townIndex().regional.cend())
            for (const RegionalReading& r : *it)
                where |= r.where;
        std::optional<Match> city = before;
        if (!((where >> (region_ - 1)) & 1))
            matchMunicipalityStem(text, i, nameMode, city);
        if (city && (!before || city->word != before->word) &&
            city->word.size() >= best->word.size())
            best = city;
    }
    if (best && best->source == Source::Gazetteer)
        streetOfElsewhere(*best);
    // 新田 (しんでん, にった), 中島 (なかじま, なかしま): whatever is read for
    // a town name of several readings is a guess.
    if (!nameMode)
        return;
    const PlaceIndex& several = townIndex().ambiguous;
    const auto a = several.byFirst.constFind(text[i]);
    for (size_t k : a == several.byFirst.cend() ? none : *a) {
        const QString& name = several.names[k].first;
        if (best && name.size() <= best->word.size())
            break;
        if (QStringView(text).mid(i, name.size()) == name &&
            mecab_.splitsAWord(text, i, name.size()) == MecabReading::Split::No) {
            if (trace)
                trace->note(Source::Guess);
            break;
        }
    }
}

void Gazetteer::matchMunicipality(const QString& text, qsizetype i, std::optional<Match>& best) {
    static const std::vector<size_t> none;
    const PlaceIndex& places = municipalitiesLongestFirst();
    const auto p = places.byFirst.constFind(text[i]);
    for (size_t k : p == places.byFirst.cend() ? none : *p) {
        auto [name, kana] = places.names[k];
        if (QStringView(text).mid(i, name.size()) != name)
            continue;
        // 川島町 on a route in Kyoto: a town or village of another prefecture
        // is a street of the route's own, its 町 read as the route's streets.
        if (region_ != 0 && (name.back() == u'町' || name.back() == u'村')) {
            const Prefectures where = municipalityList().prefecturesOf(name);
            if (where != 0 && !((where >> (region_ - 1)) & 1))
                continue;
        }
        const MecabReading::Split split = mecab_.splitsAWord(text, i, name.size());
        // 東村 in 東村山駅: the dictionary knows the longer name.
        if (split == MecabReading::Split::Crosses)
            continue;
        // 豊前市立図書館: 市立 is a word of its own; 市 and 区 read the same in
        // it, so the name stops before them (町 and 村 do not: 美浜町役場).
        if (split == MecabReading::Split::SuffixRunsOn) {
            const QChar suffix = name.back();
            const QString sound = suffix == u'市'   ? QStringLiteral("し")
                                  : suffix == u'区' ? QStringLiteral("く")
                                                    : QString();
            if (!sound.isEmpty() && kana.endsWith(sound)) {
                name.chop(1);
                kana.chop(sound.size());
            }
        }
        if (!best || name.size() > best->word.size())
            best = Match{name, kana, Source::Gazetteer, QStringLiteral("municipality")};
        break;
    }
}

void Gazetteer::matchMunicipalityStem(const QString& text, qsizetype i, bool nameMode,
                                      std::optional<Match>& best) {
    const PlaceIndex& stems = municipalityStems();
    matchPlaceList(stems.names, stems.byFirst, text, i, nameMode, best);
}

void Gazetteer::matchPlaceList(const Words& names, const QHash<QChar, std::vector<size_t>>& byFirst,
                               const QString& text, qsizetype i, bool nameMode,
                               std::optional<Match>& best) {
    const auto p = byFirst.constFind(text[i]);
    if (p == byFirst.cend())
        return;
    for (size_t k : *p) {
        const auto& [name, kana] = names[k];
        if (best && name.size() <= best->word.size())
            break;
        if (QStringView(text).mid(i, name.size()) != name)
            continue;
        // 東川 in 東川原, 高屋 in 高屋敷: the dictionary knows the longer word.
        if (mecab_.splitsAWord(text, i, name.size()) != MecabReading::Split::No)
            continue;
        // 市場 in an announcement is the market, not the town of that name;
        // and where the dictionary knows the name as a place (神谷 かみや),
        // its reading is as good as one of the towns of that name.
        const MecabReading::WordKind kind = mecab_.wordKind(name);
        if (kind == MecabReading::WordKind::Place ||
            (!nameMode && kind == MecabReading::WordKind::Common))
            continue;
        best = Match{name, kana, Source::Gazetteer,
                     &names == &municipalityStems().names ? QStringLiteral("stem")
                                                          : QStringLiteral("town:country")};
        return;
    }
}

Gazetteer::Area Gazetteer::area() const {
    return {municipalities_, streetMachi_, static_cast<int>(municipalStreet_)};
}

void Gazetteer::setArea(Area area) {
    municipalities_ = std::move(area.municipalities);
    streetMachi_ = area.streetMachi;
    municipalStreet_ = static_cast<Street>(area.street);
}

void Gazetteer::placeAt(const QString& text, qsizetype i, bool nameMode, std::optional<Match>& best,
                        Trace* trace) {
    // A municipality only where a name can begin: not inside a word of kanji,
    // but after a prefecture or a district (新潟県五泉市).
    const bool nameStart =
        i == 0 || !isKanji(text[i - 1]) || QStringView(u"都道府県郡市").contains(text[i - 1]);
    if (nameStart)
        matchMunicipality(text, i, best);
    if (placeStart(text, i, true))
        matchTown(text, i, nameMode, best, trace);
    // A municipality's name without its 市 only where no town has the name.
    if (nameStart && !best)
        matchMunicipalityStem(text, i, nameMode, best);
}

} // namespace Reading
