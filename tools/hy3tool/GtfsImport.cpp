#include "GtfsImport.h"

#include "companion/Cp932.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace gtfs {

const char kImportGtfsUsage[] =
    "       hy3tool import-gtfs FEED (--trip TRIP_ID | --route ROUTE_ID --direction 0|1)\n"
    "                           -o FILE.hy3 [--words WORDS.txt] [--csv]\n"
    "                                           fare data from a GTFS(-JP) zip file or folder\n";

namespace {

// Lookups by string_view into maps keyed by std::string, without a copy per row.
struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V> using StringMap = std::unordered_map<std::string, V, Hash, std::equal_to<>>;

struct Stop {
    std::string name, zone;
};

struct StopTime {
    long long sequence;
    std::string stopId;
    int line;
};

struct Trip {
    std::string id;
    std::vector<StopTime> stopTimes;
};

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// "stop 3 市役所前 (stop_id S3)"
std::string stopLabel(size_t k, const Stop& stop, const std::string& stopId) {
    return "stop " + std::to_string(k) + " " + stop.name + " (stop_id " + stopId + ")";
}

bool readRequired(Feed& feed, const std::string& name, std::string& out) {
    if (!feed.read(name, out))
        throw Error("the feed has no " + name);
    return true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A price in yen: a whole number, written with or without decimals ("230.0").
bool parseYen(std::string_view s, long long& yen) {
    const size_t dot = s.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view fraction = s.substr(dot + 1);
        if (!std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; }))
            return false;
        s = s.substr(0, dot);
    }
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return parseInt(s, yen);
}

// The trips asked for, in trips.txt order; sets result.routeId for a single trip.
std::vector<Trip> findTrips(Feed& feed, const ImportRequest& request, ImportResult& result) {
    std::string data;
    readRequired(feed, "trips.txt", data);
    CsvReader csv("trips.txt", data);
    const int cTrip = csv.requireColumn("trip_id");
    const int cRoute = csv.requireColumn("route_id");
    const int cDirection = csv.column("direction_id");
    std::vector<Trip> trips;
    bool routeSeen = false;
    std::vector<std::string> directionsSeen;
    const std::string direction = std::to_string(request.direction);
    while (csv.next()) {
        const std::string_view id = csv.field(cTrip);
        const std::string_view route = csv.field(cRoute);
        if (!request.tripId.empty()) {
            if (id == request.tripId) {
                result.routeId = route;
                trips.push_back({std::string(id), {}});
                break;
            }
            continue;
        }
        if (route != request.routeId)
            continue;
        routeSeen = true;
        const std::string_view dir = csv.field(cDirection);
        if (dir == direction)
            trips.push_back({std::string(id), {}});
        else if (std::find(directionsSeen.begin(), directionsSeen.end(), dir) ==
                 directionsSeen.end())
            directionsSeen.emplace_back(dir);
    }
    if (trips.empty()) {
        if (!request.tripId.empty())
            throw Error("trips.txt has no trip " + quoted(request.tripId));
        if (!routeSeen)
            throw Error("trips.txt has no trip of route " + quoted(request.routeId));
        std::string seen;
        for (const auto& d : directionsSeen)
            seen += (seen.empty() ? "" : ", ") + (d.empty() ? std::string("none") : d);
        throw Error("trips.txt has no trip of route " + quoted(request.routeId) +
                    " with direction_id " + direction + " (its trips have direction_id " + seen +
                    ")");
    }
    result.routeId = request.tripId.empty() ? request.routeId : result.routeId;
    return trips;
}

// Fills each trip's stop times, sorted by stop_sequence.
void readStopTimes(Feed& feed, std::vector<Trip>& trips) {
    std::string data;
    readRequired(feed, "stop_times.txt", data);
    CsvReader csv("stop_times.txt", data);
    const int cTrip = csv.requireColumn("trip_id");
    const int cStop = csv.requireColumn("stop_id");
    const int cSequence = csv.requireColumn("stop_sequence");
    StringMap<size_t> index;
    for (size_t i = 0; i < trips.size(); ++i)
        index.emplace(trips[i].id, i);
    while (csv.next()) {
        const auto it = index.find(csv.field(cTrip));
        if (it == index.end())
            continue;
        long long sequence = 0;
        if (!parseInt(csv.field(cSequence), sequence) || sequence < 0)
            csv.fail("stop_sequence " + quoted(std::string(csv.field(cSequence))) +
                     " is not a whole number of 0 or more");
        const std::string_view stop = csv.field(cStop);
        if (stop.empty())
            csv.fail("the stop time has no stop_id");
        trips[it->second].stopTimes.push_back({sequence, std::string(stop), csv.line()});
    }
    for (Trip& trip : trips) {
        std::stable_sort(
            trip.stopTimes.begin(), trip.stopTimes.end(),
            [](const StopTime& a, const StopTime& b) { return a.sequence < b.sequence; });
        for (size_t i = 1; i < trip.stopTimes.size(); ++i)
            if (trip.stopTimes[i].sequence == trip.stopTimes[i - 1].sequence)
                throw Error("stop_times.txt line " + std::to_string(trip.stopTimes[i].line) +
                            ": trip " + quoted(trip.id) + " has stop_sequence " +
                            std::to_string(trip.stopTimes[i].sequence) + " already on line " +
                            std::to_string(trip.stopTimes[i - 1].line));
    }
}

StringMap<Stop> readStops(Feed& feed) {
    std::string data;
    readRequired(feed, "stops.txt", data);
    CsvReader csv("stops.txt", data);
    const int cId = csv.requireColumn("stop_id");
    const int cName = csv.requireColumn("stop_name");
    const int cZone = csv.column("zone_id");
    StringMap<Stop> stops;
    while (csv.next()) {
        const std::string_view id = csv.field(cId);
        if (id.empty())
            csv.fail("the stop has no stop_id");
        if (!stops
                 .emplace(std::string(id),
                          Stop{std::string(csv.field(cName)), std::string(csv.field(cZone))})
                 .second)
            csv.fail("stop_id " + quoted(std::string(id)) + " is there twice");
    }
    return stops;
}

// The zone fares of one route: a rule naming the route wins over one without,
// and among equals the lowest price. An empty origin_id or destination_id in a
// rule stands for any zone, as GTFS has it.
class FareTable {
public:
    // False when the feed has no fares at all.
    bool load(Feed& feed, const std::string& routeId, std::vector<std::string>& warnings) {
        std::string attributesData, rulesData;
        const bool haveAttributes = feed.read("fare_attributes.txt", attributesData);
        const bool haveRules = feed.read("fare_rules.txt", rulesData);
        if (!haveAttributes || !haveRules) {
            warnings.push_back(std::string("the feed has no ") +
                               (haveAttributes ? "fare_rules.txt" : "fare_attributes.txt") +
                               "; every fare is left 0");
            return false;
        }
        StringMap<long long> prices;
        {
            CsvReader csv("fare_attributes.txt", attributesData);
            const int cId = csv.requireColumn("fare_id");
            const int cPrice = csv.requireColumn("price");
            const int cCurrency = csv.column("currency_type");
            while (csv.next()) {
                long long yen = 0;
                if (!parseYen(csv.field(cPrice), yen))
                    csv.fail("price " + quoted(std::string(csv.field(cPrice))) +
                             " is not a whole number of yen of 0 or more");
                const std::string_view currency = csv.field(cCurrency);
                if (!currency.empty() && currency != "JPY")
                    csv.fail("currency_type " + std::string(currency) +
                             ": fares are taken in yen (JPY) only");
                prices[std::string(csv.field(cId))] = yen;
            }
        }
        CsvReader csv("fare_rules.txt", rulesData);
        const int cFare = csv.requireColumn("fare_id");
        const int cRoute = csv.column("route_id");
        const int cOrigin = csv.column("origin_id");
        const int cDestination = csv.column("destination_id");
        const int cContains = csv.column("contains_id");
        int containsRules = 0;
        while (csv.next()) {
            const std::string_view fare = csv.field(cFare);
            const auto price = prices.find(fare);
            if (price == prices.end())
                csv.fail("fare_id " + quoted(std::string(fare)) + " is not in fare_attributes.txt");
            const std::string_view route = csv.field(cRoute);
            if (!route.empty() && route != routeId)
                continue;
            if (!csv.field(cContains).empty()) {
                ++containsRules;
                continue;
            }
            std::string key(csv.field(cOrigin));
            key += '\x1F';
            key += csv.field(cDestination);
            rules_[key].push_back({!route.empty(), price->second});
        }
        if (containsRules > 0)
            warnings.push_back("fare_rules.txt: " + std::to_string(containsRules) +
                               " rules by contains_id are not used (fares are taken by origin and "
                               "destination zone)");
        return true;
    }

    // The fare from `origin` to `destination`, or -1 when no rule covers it.
    long long fare(const std::string& origin, const std::string& destination) const {
        bool routed = false;
        long long best = -1;
        const auto consider = [&](const std::string& o, const std::string& d) {
            const auto it = rules_.find(o + '\x1F' + d);
            if (it == rules_.end())
                return;
            for (const Rule& r : it->second) {
                if (r.routed && !routed) {
                    routed = true;
                    best = r.price;
                } else if (r.routed == routed && (best < 0 || r.price < best)) {
                    best = r.price;
                }
            }
        };
        if (!origin.empty() && !destination.empty())
            consider(origin, destination);
        if (!origin.empty())
            consider(origin, {});
        if (!destination.empty())
            consider({}, destination);
        consider({}, {});
        return best;
    }

private:
    struct Rule {
        bool routed;
        long long price;
    };
    StringMap<std::vector<Rule>> rules_;
};

// Readings of stop names in kana, by stop_id and by the name itself.
struct Readings {
    StringMap<std::string> byStopId, byName;
};

Readings readTranslations(Feed& feed, std::vector<std::string>& warnings) {
    Readings readings;
    std::string data;
    if (!feed.read("translations.txt", data)) {
        warnings.push_back("the feed has no translations.txt; no stop name gets a reading");
        return readings;
    }
    CsvReader csv("translations.txt", data);
    const int cTable = csv.column("table_name");
    const int cTransId = csv.column("trans_id");
    if (cTable >= 0) {
        // GTFS: a row per translated field, found by record_id or by the text itself.
        const int cField = csv.requireColumn("field_name");
        const int cLanguage = csv.requireColumn("language");
        const int cTranslation = csv.requireColumn("translation");
        const int cRecord = csv.column("record_id");
        const int cValue = csv.column("field_value");
        while (csv.next()) {
            if (csv.field(cTable) != "stops" || csv.field(cField) != "stop_name" ||
                lower(csv.field(cLanguage)) != "ja-hrkt")
                continue;
            const std::string_view translation = csv.field(cTranslation);
            if (translation.empty())
                continue;
            if (!csv.field(cRecord).empty())
                readings.byStopId.emplace(std::string(csv.field(cRecord)),
                                          std::string(translation));
            else if (!csv.field(cValue).empty())
                readings.byName.emplace(std::string(csv.field(cValue)), std::string(translation));
        }
    } else if (cTransId >= 0) {
        // The older GTFS-JP layout: the Japanese text itself is the key.
        const int cLang = csv.requireColumn("lang");
        const int cTranslation = csv.requireColumn("translation");
        while (csv.next())
            if (lower(csv.field(cLang)) == "ja-hrkt" && !csv.field(cTranslation).empty())
                readings.byName.emplace(std::string(csv.field(cTransId)),
                                        std::string(csv.field(cTranslation)));
    } else {
        throw Error("translations.txt line 1: the header is neither the GTFS layout (table_name, "
                    "field_name, language, translation, ...) nor the GTFS-JP one (trans_id, lang, "
                    "translation)");
    }
    return readings;
}

// The first character of `text` that code page 932 cannot hold.
QString firstUnencodable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!Cp932::encode(text.mid(i, len)))
            return text.mid(i, len);
        i += len - 1;
    }
    return {};
}

} // namespace

ImportResult importFeed(Feed& feed, const ImportRequest& request) {
    ImportResult result;
    std::vector<Trip> trips = findTrips(feed, request, result);
    readStopTimes(feed, trips);
    const StringMap<Stop> stops = readStops(feed);

    const auto stopOf = [&](const StopTime& st) -> const Stop& {
        const auto it = stops.find(st.stopId);
        if (it == stops.end())
            throw Error("stop_times.txt line " + std::to_string(st.line) + ": stop_id " +
                        quoted(st.stopId) + " is not in stops.txt");
        return it->second;
    };

    // The trip: the one asked for, or the longest stop pattern of the route.
    const Trip* chosen = nullptr;
    if (!request.tripId.empty()) {
        chosen = &trips.front();
        if (chosen->stopTimes.empty())
            throw Error("stop_times.txt has no stop of trip " + quoted(request.tripId));
    } else {
        size_t longest = 0;
        for (const Trip& t : trips)
            longest = std::max(longest, t.stopTimes.size());
        if (longest == 0)
            throw Error("stop_times.txt has no stop of any trip of route " +
                        quoted(request.routeId) + " in direction " +
                        std::to_string(request.direction));
        std::vector<const Trip*> patterns; // one trip per distinct longest pattern
        for (const Trip& t : trips) {
            if (t.stopTimes.size() != longest)
                continue;
            const bool known = std::any_of(patterns.begin(), patterns.end(), [&](const Trip* p) {
                return std::equal(
                    p->stopTimes.begin(), p->stopTimes.end(), t.stopTimes.begin(),
                    [](const StopTime& a, const StopTime& b) { return a.stopId == b.stopId; });
            });
            if (!known)
                patterns.push_back(&t);
        }
        if (patterns.size() > 1) {
            std::string message = "route " + quoted(request.routeId) + " direction " +
                                  std::to_string(request.direction) + " has " +
                                  std::to_string(patterns.size()) + " different stop patterns of " +
                                  std::to_string(longest) + " stops; choose one with --trip:";
            for (const Trip* p : patterns) {
                message += "\n  --trip " + p->id + "  ";
                for (size_t i = 0; i < p->stopTimes.size(); ++i)
                    message += (i ? " - " : "") + stopOf(p->stopTimes[i]).name;
            }
            throw Error(message);
        }
        chosen = patterns.front();
    }
    result.tripId = chosen->id;

    // The limits of a fare file, each named by the first stop beyond it.
    const auto& times = chosen->stopTimes;
    const size_t n = times.size();
    if (n > static_cast<size_t>(hy3::kMaxRecords))
        throw Error(stopLabel(hy3::kMaxRecords + 1, stopOf(times[hy3::kMaxRecords]),
                              times[hy3::kMaxRecords].stopId) +
                    ": a fare file holds at most " + std::to_string(hy3::kMaxRecords) +
                    " stops, trip " + quoted(chosen->id) + " has " + std::to_string(n));
    if (n > static_cast<size_t>(hy3::kColumns))
        throw Error(stopLabel(hy3::kColumns + 1, stopOf(times[hy3::kColumns]),
                              times[hy3::kColumns].stopId) +
                    ": would issue ticket number " + std::to_string(hy3::kColumns + 1) +
                    ", but a fare file has ticket numbers 1 to " + std::to_string(hy3::kColumns) +
                    " only (trip " + quoted(chosen->id) + " has " + std::to_string(n) + " stops)");

    std::vector<const Stop*> route(n);
    result.records.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const Stop& stop = stopOf(times[k]);
        route[k] = &stop;
        const QString name = QString::fromStdString(stop.name);
        if (name.isEmpty())
            throw Error(stopLabel(k + 1, stop, times[k].stopId) + ": the stop has no stop_name");
        const auto bytes = Cp932::encode(name);
        if (!bytes)
            throw Error(stopLabel(k + 1, stop, times[k].stopId) + ": the character " +
                        firstUnencodable(name).toStdString() + " has no code page 932 form");
        if (bytes->size() > 0xFFFF)
            throw Error(stopLabel(k + 1, stop, times[k].stopId) +
                        ": the name takes more than 65535 bytes");
        result.records[k].name = *bytes;
        result.records[k].ticket = static_cast<qint16>(k + 1);
        result.names.push_back(name);
    }

    // At stop k, column i holds the fare from stop i (i < k).
    FareTable fares;
    if (fares.load(feed, result.routeId, result.warnings)) {
        std::vector<std::string> missing;
        for (size_t k = 0; k < n; ++k)
            for (size_t i = 0; i < k; ++i) {
                const long long yen = fares.fare(route[i]->zone, route[k]->zone);
                if (yen < 0) {
                    missing.push_back(
                        "stop " + std::to_string(i + 1) + " " + route[i]->name + " (zone " +
                        (route[i]->zone.empty() ? "none" : route[i]->zone) + ") to stop " +
                        std::to_string(k + 1) + " " + route[k]->name + " (zone " +
                        (route[k]->zone.empty() ? "none" : route[k]->zone) + ")");
                    continue;
                }
                if (yen > 32767)
                    throw Error("the fare from " + stopLabel(i + 1, *route[i], times[i].stopId) +
                                " to " + stopLabel(k + 1, *route[k], times[k].stopId) + " is " +
                                std::to_string(yen) +
                                " yen, more than the 32767 a fare file holds");
                result.records[k].columns[i] = static_cast<qint16>(yen);
            }
        constexpr size_t kListed = 10;
        for (size_t m = 0; m < missing.size() && m < kListed; ++m)
            result.warnings.push_back("no fare rule from " + missing[m] + "; the fare is left 0");
        if (missing.size() > kListed)
            result.warnings.push_back("and " + std::to_string(missing.size() - kListed) +
                                      " more pairs of stops without a fare rule");
    }

    if (!request.readings)
        return result;
    // Readings, each name once.
    const Readings readings = readTranslations(feed, result.warnings);
    std::vector<std::string> unread;
    for (size_t k = 0; k < n; ++k) {
        const QString& name = result.names[k];
        const std::string* kana = nullptr;
        if (auto it = readings.byStopId.find(times[k].stopId); it != readings.byStopId.end())
            kana = &it->second;
        else if (auto byName = readings.byName.find(route[k]->name);
                 byName != readings.byName.end())
            kana = &byName->second;
        const QString reading = kana ? QString::fromStdString(*kana) : QString();
        const auto same = std::find_if(result.readings.begin(), result.readings.end(),
                                       [&](const auto& r) { return r.first == name; });
        if (!kana) {
            if (same == result.readings.end() &&
                std::find(unread.begin(), unread.end(), route[k]->name) == unread.end())
                unread.push_back(route[k]->name);
        } else if (same == result.readings.end()) {
            result.readings.emplace_back(name, reading);
            std::erase(unread, route[k]->name);
        } else if (same->second != reading) {
            result.warnings.push_back("stop " + std::to_string(k + 1) + " " + route[k]->name +
                                      ": the reading " + *kana +
                                      " differs from the one of an earlier stop "
                                      "of the same name, " +
                                      same->second.toStdString() + ", which is kept");
        }
    }
    if (!unread.empty() && readings.byName.size() + readings.byStopId.size() > 0) {
        std::string list;
        for (const auto& u : unread)
            list += (list.empty() ? "" : ", ") + u;
        result.warnings.push_back("translations.txt has no ja-Hrkt reading of " + list);
    }
    return result;
}

namespace {

// As the speech engine turns a reading into hiragana, so that readings are
// compared as it will use them.
QString katakanaToHiragana(QString s) {
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        if (u == u'ヶ')
            c = QChar(u'が');
        else if (u == u'ヵ')
            c = QChar(u'か');
        else if (u >= 0x30A1 && u <= 0x30F4)
            c = QChar(static_cast<char16_t>(u - 0x60));
    }
    return s;
}

// A words file line split as the speech engine splits it: at the first tab,
// else at the first comma.
bool splitWordLine(const QString& raw, QString& word, QString& kana) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
        return false;
    qsizetype sep = line.indexOf(QLatin1Char('\t'));
    if (sep < 0)
        sep = line.indexOf(QLatin1Char(','));
    if (sep <= 0)
        return false;
    word = line.left(sep).trimmed().normalized(QString::NormalizationForm_KC);
    kana = line.mid(sep + 1).trimmed();
    return !word.isEmpty() && !kana.isEmpty();
}

} // namespace

QByteArray mergeWords(const QByteArray& existing,
                      const std::vector<std::pair<QString, QString>>& readings,
                      std::vector<std::string>& warnings) {
    std::map<QString, QString> held; // word (as the engine compares it) → reading in hiragana
    for (const QString& raw : QString::fromUtf8(existing).split(QLatin1Char('\n'))) {
        QString word, kana;
        if (splitWordLine(raw, word, kana))
            held.emplace(word, katakanaToHiragana(kana));
    }
    QByteArray out = existing;
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += '\n';
    for (const auto& [name, reading] : readings) {
        const QString word = name.trimmed();
        const QString kana = reading.trimmed();
        const QString key = word.normalized(QString::NormalizationForm_KC);
        if (word.contains(QLatin1Char('\t')) || word.contains(QLatin1Char('\n')) ||
            word.contains(QLatin1Char('\r')) || kana.contains(QLatin1Char('\n')) ||
            kana.contains(QLatin1Char('\r')) || word.startsWith(QLatin1Char('#')) ||
            kana.isEmpty()) {
            warnings.push_back("the words file cannot hold the reading of " + name.toStdString() +
                               " (a line break, a tab or a leading # in it); left out");
            continue;
        }
        if (const auto it = held.find(key); it != held.end()) {
            if (it->second != katakanaToHiragana(kana))
                warnings.push_back("the words file already reads " + name.toStdString() + " as " +
                                   it->second.toStdString() + "; kept (the feed says " +
                                   kana.toStdString() + ")");
            continue;
        }
        // The engine splits at a tab before a comma, so a name with a comma takes a tab.
        const QChar sep = word.contains(QLatin1Char(',')) ? QLatin1Char('\t') : QLatin1Char(',');
        out += (word + sep + kana + QLatin1Char('\n')).toUtf8();
        held.emplace(key, katakanaToHiragana(kana));
    }
    constexpr size_t kEngineMaxWords = 10000; // as many as the speech engine reads
    if (held.size() > kEngineMaxWords)
        warnings.push_back("the words file holds " + std::to_string(held.size()) +
                           " words; the speech engine reads only the first " +
                           std::to_string(kEngineMaxWords));
    return out;
}

int runImportGtfs(const QStringList& args, const SaveFile& save) {
    QString feedPath, out, words;
    ImportRequest request;
    bool csv = false, haveDirection = false;
    bool ok = true;
    for (qsizetype i = 0; i < args.size() && ok; ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--trip" && hasValue)
            request.tripId = args[++i].toStdString();
        else if (a == "--route" && hasValue)
            request.routeId = args[++i].toStdString();
        else if (a == "--direction" && hasValue) {
            const QString d = args[++i];
            ok = d == "0" || d == "1";
            request.direction = d.toInt();
            haveDirection = true;
        } else if (a == "-o" && hasValue)
            out = args[++i];
        else if (a == "--words" && hasValue)
            words = args[++i];
        else if (a == "--csv")
            csv = true;
        else if (!a.startsWith(QLatin1Char('-')) && feedPath.isEmpty())
            feedPath = a;
        else
            ok = false;
    }
    request.readings = !words.isEmpty();
    const bool byTrip = !request.tripId.empty();
    const bool byRoute = !request.routeId.empty() && haveDirection;
    ok = ok && !feedPath.isEmpty() && !out.isEmpty() && (byTrip != byRoute) &&
         (byTrip ? request.routeId.empty() && !haveDirection : true) && out != words;
    if (!ok) {
        std::fputs("usage:\n", stderr);
        std::fputs(kImportGtfsUsage, stderr);
        return 2;
    }

    const std::string feedName = feedPath.toStdString();
    const auto fail = [&](const std::string& where, const std::string& message) {
        std::fprintf(stderr, "hy3tool: %s: %s\n", where.c_str(), message.c_str());
        return 1;
    };
    try {
        const auto feed = Feed::open(feedName);
        ImportResult result = importFeed(*feed, request);
        const QByteArray bytes =
            csv ? hy3::writeCsv(result.records) : hy3::writeHy3(result.records);
        QByteArray merged;
        if (!words.isEmpty()) {
            std::string existing, error;
            bool missing = false;
            // The speech engine reads a words file of at most 4 MiB.
            if (!readRegularFile(words.toStdString(), size_t{4} << 20, existing, error, &missing) &&
                !missing)
                return fail(words.toStdString(), error);
            merged =
                mergeWords(QByteArray::fromStdString(existing), result.readings, result.warnings);
            if (merged.size() > (4 << 20))
                return fail(words.toStdString(),
                            "would grow beyond the 4 MiB the speech engine reads");
        }
        for (const auto& w : result.warnings)
            std::fprintf(stderr, "hy3tool: %s: warning: %s\n", feedName.c_str(), w.c_str());
        if (const int rc = save(out, bytes))
            return rc;
        if (!words.isEmpty())
            if (const int rc = save(words, merged))
                return rc;
        std::printf("%s: %zu stops of trip %s (route %s)\n", out.toLocal8Bit().constData(),
                    result.records.size(), result.tripId.c_str(), result.routeId.c_str());
        return 0;
    } catch (const Error& e) {
        return fail(feedName, e.what());
    } catch (const hy3::Error& e) {
        return fail(feedName, e.what());
    }
}

} // namespace gtfs
