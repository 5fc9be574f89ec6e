/*
 * Turns one trip of a GTFS feed into the records of a fare file and, on request, adds stop-name
 * readings to a words file and makes an announcement file. runImportGtfs parses the command line
 * and calls importFeed, which picks the trip, joins it to its stops, looks up a fare for each pair
 * of stops, numbers the tickets and fills an ImportResult. mergeWords then joins the readings to
 * the existing words file in memory. The outputs are built before the first one is written, so an
 * error in the feed leaves the files on disk as they were.
 */
#include "GtfsImport.h"

#include "AnnounceCommand.h"
#include "GtfsList.h"
#include "GtfsTrips.h"

#include "companion/AtomicWriter.h"
#include "companion/ControlText.h"
#include "companion/Cp932.h"
#include "companion/UserFile.h"
#include "sound/WordsFile.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

namespace gtfs {

// Written with fputs below a line that reads "usage:", hence the indentation. It is no format
// string, so a percent sign here would be printed as it stands.
const char kImportGtfsUsage[] =
    "       hy3tool import-gtfs FEED (--trip TRIP_ID | --route ROUTE_ID [--direction 0|1])\n"
    "                           -o FILE.hy3 [--tickets zone|stop] [--stops FROM-TO]\n"
    "                           [--symmetric] [--short-names] [--words WORDS.txt] [--csv]\n"
    "                           [--announcements ROUTEtp.csv [announce's options]]\n"
    "                                           fare data from a GTFS(-JP) zip file or folder\n"
    "       hy3tool import-gtfs FEED --list     the feed's routes and directions to choose from\n";

namespace {

// This is a printf format: runImportGtfs passes the announce options' help for the single %s near
// the end. Keep exactly one conversion in it, and double a percent sign meant as text.
const char kImportGtfsHelp[] =
    "usage: hy3tool import-gtfs FEED (--trip TRIP_ID | --route ROUTE_ID [--direction 0|1])\n"
    "                           -o FILE.hy3 [options]\n"
    "\n"
    "       hy3tool import-gtfs FEED --list\n"
    "\n"
    "One trip of a GTFS(-JP) feed (a zip file or the folder it unpacks to) as a route's fare\n"
    "data file.\n"
    "\n"
    "  --list             the feed's routes, each direction with its headsigns, trips and\n"
    "                     the stops of its longest pattern, and the options that import it\n"
    "  --trip TRIP_ID     the trip to take\n"
    "                       e.g. --trip R7-0800\n"
    "  --route ROUTE_ID   the route's longest stop pattern\n"
    "                       e.g. --route R7\n"
    "  --direction 0|1    only the route's trips of this direction_id;\n"
    "                     needed when the route's trips carry one\n"
    "                       e.g. --route R7 --direction 0\n"
    "  -o FILE            the fare data file written\n"
    "                       e.g. -o 7.hy3\n"
    "  --csv              write its CSV form instead\n"
    "                       e.g. -o 7.csv --csv\n"
    "  --tickets zone     (default) stops in one fare section issue one\n"
    "                     ticket number: a stop shares the number of the\n"
    "                     stop before when both have the same fare to\n"
    "                     every later stop\n"
    "                       e.g. --tickets zone\n"
    "  --tickets stop     stop k issues ticket k\n"
    "                       e.g. --tickets stop\n"
    "  --stops FROM-TO    only stops FROM to TO of the trip (1-based,\n"
    "                     both included), as a trip of its own: for a\n"
    "                     trip of more than 301 stops or 150 ticket numbers\n"
    "                       e.g. --stops 1-120\n"
    "  --symmetric        a pair of zones without a fare rule takes the\n"
    "                     rule of the reverse pair (destination to origin)\n"
    "                       e.g. --symmetric\n"
    "  --short-names      drop a bracketed tail, such as a pole or\n"
    "                     platform, from the stop names shown:\n"
    "                     市役所前（２番のりば） as 市役所前\n"
    "                       e.g. --short-names\n"
    "  --words FILE       add the stop names' kana readings and English\n"
    "                     names from translations.txt to the speech words\n"
    "                     file FILE; the program reads a route's readings\n"
    "                     from <route>-words.txt beside <route>tp.csv\n"
    "                       e.g. --words 7-words.txt\n"
    "  --announcements FILE  also write the route's announcement file, as\n"
    "                     hy3tool announce makes it, with English entries\n"
    "                     where the feed gives the stops English names\n"
    "                       e.g. --announcements 7tp.csv\n"
    "with --announcements:\n"
    "%s"
    "\n"
    "example: hy3tool import-gtfs feed.zip --route R7 --direction 0 -o 7.hy3 --words 7-words.txt\n"
    "             --announcements 7tp.csv\n";

// The fare display has 40 cells; a ticket number beyond them is never shown.
constexpr int kDisplayCells = 40;

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// "stop 3 市役所前 (stop_id S3)"
std::string stopLabel(size_t k, const Stop& stop, const std::string& stopId) {
    return "stop " + std::to_string(k) + " " + stop.name + " (stop_id " + stopId + ")";
}

// Turns the null that Feed::file gives for an absent file into an Error, for the files an import
// cannot do without. Optional files (fares, translations) call feed.file themselves and test for
// null. The stream's ownership passes to the reader.
CsvReader openRequired(Feed& feed, const std::string& name) {
    auto file = feed.file(name);
    if (!file)
        throw Error("the feed has no " + name);
    return CsvReader(name, std::move(file));
}

// Folds ASCII letters only and leaves the other bytes alone, so UTF-8 text passes unharmed and the
// result does not depend on the locale. It serves to compare language codes: "ja-Hrkt" becomes
// "ja-hrkt".
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A name without the spaces around it, ideographic ones too.
std::string trimmedName(std::string_view s) {
    // Goes through QString because its trimmed() knows Unicode white space such as U+3000, which a
    // byte-wise trim of UTF-8 would miss. Stop names and translation keys both pass through here,
    // so that they still match when only one file has stray spaces.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).trimmed().toStdString();
}

// The name without a trailing bracketed tail such as a pole or platform
// ("市役所前（２番のりば）", "駅前(1)", "本町［渋川市］"), when a name remains.
QString withoutBracketedTail(const QString& name) {
    // Each closing bracket is paired with the opener of its own width and shape, so a full-width
    // closer is never matched with a half-width opener.
    static const std::pair<char16_t, char16_t> pairs[] = {
        {u'(', u')'},   {u'（', u'）'}, {u'[', u']'},   {u'［', u'］'},
        {u'【', u'】'}, {u'〔', u'〕'}, {u'〈', u'〉'}, {u'《', u'》'},
        {u'<', u'>'},   {u'＜', u'＞'}, {u'{', u'}'},   {u'｛', u'｝'},
    };
    // name.back() below needs at least one character.
    if (name.isEmpty())
        return name;
    const char16_t last = name.back().unicode();
    for (const auto& [open, close] : pairs) {
        if (last != close)
            continue;
        // Searching from the end drops one tail only: "本町(A)(1)" becomes "本町(A)". A result of 0
        // means the whole name is bracketed and -1 that there is no opener; the name is kept in
        // both cases, so "(1)" stays "(1)".
        const qsizetype at = name.lastIndexOf(QChar(open));
        if (at <= 0)
            return name;
        const QString head = name.left(at).trimmed();
        return head.isEmpty() ? name : head;
    }
    return name;
}

// A price in yen: a whole number, written with or without decimals ("230.0").
bool parseYen(std::string_view s, long long& yen) {
    // For "230.0" the dot is at 3, the fraction "0" is all zeros and "230" is left to parse.
    // "230." passes too, as its empty fraction holds no other digit, while "230.5" is refused
    // rather than rounded.
    const size_t dot = s.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view fraction = s.substr(dot + 1);
        if (!std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; }))
            return false;
        s = s.substr(0, dot);
    }
    // Checking for digits first rules out signs and spaces, so a price can never be negative;
    // FareTable relies on that when it uses -1 for "no fare". ".0" fails here because nothing is
    // left before the dot.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return parseInt(s, yen);
}

// "a", "a and b", "a, b and c" (or "or").
std::string listed(const std::vector<std::string>& items, const char* last = " and ") {
    std::string out;
    // The first item is tested before the last one, so a single item gets no joining word. With
    // three items the separators are "", ", " and then `last`.
    for (size_t i = 0; i < items.size(); ++i)
        out += (i == 0 ? "" : i + 1 == items.size() ? last : ", ") + items[i];
    return out;
}

// The trips asked for, in trips.txt order; sets result.routeId for a single trip.
std::vector<Trip> findTrips(Feed& feed, const ImportRequest& request, ImportResult& result) {
    // Either request.tripId or request.routeId is set. A trip_id ends the scan at its first match;
    // a route needs the whole file, both to collect its trips and to learn which direction_id
    // values they carry. The trips come back without stop times, which readStopTimes adds.
    CsvReader csv = openRequired(feed, "trips.txt");
    const int cTrip = csv.requireColumn("trip_id");
    const int cRoute = csv.requireColumn("route_id");
    // direction_id is optional, so the column may be absent. The code below relies on the reader
    // giving an empty field for it, which then counts as a trip without a direction.
    const int cDirection = csv.column("direction_id");
    std::vector<Trip> trips;
    bool routeSeen = false;
    std::vector<std::string> directionsSeen; // of the route's trips not taken
    std::set<std::string> directions;        // of all the route's trips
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
        // Recorded before the direction filter, because the check after the loop needs the values
        // of all the route's trips. The set is sorted, so an empty value, shown as "none", comes
        // first in the message.
        directions.emplace(dir);
        if (request.direction < 0 || dir == direction)
            trips.push_back({std::string(id), {}});
        else if (std::find(directionsSeen.begin(), directionsSeen.end(), dir) ==
                 directionsSeen.end())
            directionsSeen.emplace_back(dir);
    }
    if (!request.tripId.empty()) {
        if (trips.empty())
            throw Error("trips.txt has no trip " + quoted(request.tripId));
        return trips;
    }
    if (!routeSeen)
        throw Error("trips.txt has no trip of route " + quoted(request.routeId));
    // Without --direction the route's trips are taken together only when none
    // carries a direction_id: otherwise both ways would be mixed up.
    if (request.direction < 0 && !(directions.size() == 1 && directions.begin()->empty())) {
        // An empty value is listed as "none" but gets no option, since --direction takes only 0 or
        // 1. With the values "0" and "1" the message ends in "--direction 0 or --direction 1";
        // when neither occurs, --trip is the way left.
        std::vector<std::string> values, options;
        for (const auto& d : directions) {
            values.push_back(d.empty() ? "none" : d);
            if (d == "0" || d == "1")
                options.push_back("--direction " + d);
        }
        throw Error("the trips of route " + quoted(request.routeId) + " have direction_id " +
                    listed(values) + "; choose one with " +
                    (options.empty() ? std::string("--trip") : listed(options, " or ")));
    }
    if (trips.empty()) {
        // Reached only with --direction: without it every trip of the route is taken, and a route
        // without trips has already been refused. The values listed are therefore those the filter
        // passed over.
        std::string seen;
        for (const auto& d : directionsSeen)
            seen += (seen.empty() ? "" : ", ") + (d.empty() ? std::string("none") : d);
        throw Error("trips.txt has no trip of route " + quoted(request.routeId) +
                    " with direction_id " + direction + " (its trips have direction_id " + seen +
                    ")");
    }
    result.routeId = request.routeId;
    return trips;
}

} // namespace

// A trip beyond the stop times kept is refused or cut by --stops anyway.
void readStopTimes(Feed& feed, std::vector<Trip>& trips, size_t keep) {
    CsvReader csv = openRequired(feed, "stop_times.txt");
    const int cTrip = csv.requireColumn("trip_id");
    const int cStop = csv.requireColumn("stop_id");
    const int cSequence = csv.requireColumn("stop_sequence");
    // Maps a trip_id to its place in `trips`, so that one pass over stop_times.txt serves all the
    // trips at once. A trip_id listed twice keeps its first place; the later entry gets no stop
    // times and its total stays 0.
    StringMap<size_t> index;
    for (size_t i = 0; i < trips.size(); ++i)
        index.emplace(trips[i].id, i);
    // The line number breaks ties, which makes the order complete: of two rows with one
    // stop_sequence the earlier line sorts first, and the duplicate message below can name the
    // later row and the one it repeats.
    const auto bySequence = [](const StopTime& a, const StopTime& b) {
        return a.sequence < b.sequence || (a.sequence == b.sequence && a.line < b.line);
    };
    // Keeps the `keep` stop times of lowest sequence, in no particular order. nth_element does
    // that without a full sort. The trip must hold at least `keep` of them, which both callers
    // check.
    const auto prune = [&](Trip& trip) {
        std::nth_element(trip.stopTimes.begin(),
                         trip.stopTimes.begin() + static_cast<std::ptrdiff_t>(keep),
                         trip.stopTimes.end(), bySequence);
        trip.stopTimes.resize(keep);
    };
    while (csv.next()) {
        // Rows of other trips are skipped before their fields are checked, so a bad stop_sequence
        // elsewhere in the feed does not stop this import.
        const auto it = index.find(csv.field(cTrip));
        if (it == index.end())
            continue;
        // The sequence only orders the stops; GTFS lets it have gaps, so 10, 20, 30 is as good as
        // 1, 2, 3. Stops are numbered by their place after sorting, not by this value.
        long long sequence = 0;
        if (!parseInt(csv.field(cSequence), sequence) || sequence < 0)
            csv.fail("stop_sequence " + quoted(std::string(csv.field(cSequence))) +
                     " is not a whole number of 0 or more");
        const std::string_view stop = csv.field(cStop);
        if (stop.empty())
            csv.fail("the stop time has no stop_id");
        Trip& trip = trips[it->second];
        trip.stopTimes.push_back({sequence, std::string(stop), csv.line()});
        // `total` counts every row, pruned ones included, and so remains the trip's true length.
        // importFeed picks the longest trip and checks --stops by it, not by stopTimes.size().
        ++trip.total;
        // Pruning only at twice the limit spreads its cost: with a keep of 302 a trip is cut back
        // from 604 to 302, and another 302 rows must arrive before the next cut. Rows need not be
        // sorted in the file, so a late row with a low sequence still finds its place.
        if (trip.stopTimes.size() >= 2 * keep)
            prune(trip);
    }
    // A trip can end the loop with anything up to 2 * keep - 1 stop times, so a last cut brings it
    // within `keep` before sorting. After the sort equal sequences are neighbours, and comparing
    // each with the one before finds them.
    for (Trip& trip : trips) {
        if (trip.stopTimes.size() > keep)
            prune(trip);
        std::sort(trip.stopTimes.begin(), trip.stopTimes.end(), bySequence);
        for (size_t i = 1; i < trip.stopTimes.size(); ++i)
            if (trip.stopTimes[i].sequence == trip.stopTimes[i - 1].sequence)
                throw Error("stop_times.txt line " + std::to_string(trip.stopTimes[i].line) +
                            ": trip " + quoted(trip.id) + " has stop_sequence " +
                            std::to_string(trip.stopTimes[i].sequence) + " already on line " +
                            std::to_string(trip.stopTimes[i - 1].line));
    }
}

// Reads all the stops of the feed, not just the route's, so a stop_id that is empty or repeated
// anywhere in stops.txt is an error. zone_id is optional; a stop without one can match only fare
// rules that leave that end open.
StringMap<Stop> readStops(Feed& feed) {
    CsvReader csv = openRequired(feed, "stops.txt");
    const int cId = csv.requireColumn("stop_id");
    const int cName = csv.requireColumn("stop_name");
    const int cZone = csv.column("zone_id");
    StringMap<Stop> stops;
    while (csv.next()) {
        const std::string_view id = csv.field(cId);
        if (id.empty())
            csv.fail("the stop has no stop_id");
        // emplace leaves an existing entry alone and reports it through `second`, so a repeated
        // stop_id is caught without a separate lookup.
        if (!stops
                 .emplace(std::string(id),
                          Stop{trimmedName(csv.field(cName)), std::string(csv.field(cZone))})
                 .second)
            csv.fail("stop_id " + quoted(std::string(id)) + " is there twice");
    }
    return stops;
}

namespace {

// The zone fares of one route: a rule naming the route wins over one without,
// and among equals the lowest price. An empty origin_id or destination_id in a
// rule stands for any zone, as GTFS has it. A feed with fare_attributes.txt
// and no fare_rules.txt has one fare for every trip when it lists one price.
class FareTable {
public:
    // False when the feed's fares give nothing to take (warned).
    bool load(Feed& feed, const std::string& routeId, std::vector<std::string>& warnings) {
        // The outcomes are: no fare_attributes.txt, warned and false; prices without rules, a flat
        // fare if there is one price, else warned and false; prices with rules, the rules kept for
        // fare() to search. On false the caller leaves every fare 0.
        auto attributesFile = feed.file("fare_attributes.txt");
        auto rulesFile = feed.file("fare_rules.txt");
        if (!attributesFile) {
            warnings.push_back(std::string("the feed has no fare_attributes.txt; every fare is "
                                           "left 0"));
            return false;
        }
        StringMap<long long> prices;
        // Counts prices, not fares: two fare_ids of 230 yen each are one price here, so a feed
        // without rules can still be given a flat fare.
        std::set<long long> distinct;
        {
            CsvReader csv("fare_attributes.txt", std::move(attributesFile));
            const int cId = csv.requireColumn("fare_id");
            const int cPrice = csv.requireColumn("price");
            const int cCurrency = csv.column("currency_type");
            while (csv.next()) {
                long long yen = 0;
                // Every fare in the file is checked, even one that no rule of this route uses.
                if (!parseYen(csv.field(cPrice), yen))
                    csv.fail("price " + quoted(std::string(csv.field(cPrice))) +
                             " is not a whole number of yen of 0 or more");
                const std::string_view currency = csv.field(cCurrency);
                // An empty currency is taken as yen. Any other is refused, because the fare file
                // would show the bare number as if it were yen.
                if (!currency.empty() && currency != "JPY")
                    csv.fail("currency_type " + std::string(currency) +
                             ": fares are taken in yen (JPY) only");
                prices[std::string(csv.field(cId))] = yen;
                distinct.insert(yen);
            }
        }
        // Without rules the prices cannot be tied to zones. One distinct price becomes flat_,
        // which fare() returns for every pair of stops; with none or several the load gives up
        // rather than pick one.
        if (!rulesFile) {
            if (distinct.size() == 1) {
                flat_ = *distinct.begin();
                warnings.push_back("the feed has no fare_rules.txt and one fare, " +
                                   std::to_string(flat_) + " yen: every pair of stops costs " +
                                   std::to_string(flat_) + " yen");
                return true;
            }
            std::vector<std::string> listedPrices;
            for (const long long p : distinct)
                listedPrices.push_back(std::to_string(p));
            warnings.push_back("the feed has no fare_rules.txt" +
                               (distinct.empty()
                                    ? std::string(" and no fare")
                                    : " and " + std::to_string(distinct.size()) +
                                          " different fares (" + listed(listedPrices) + " yen)") +
                               "; which one a trip costs cannot be told, every fare is left 0");
            return false;
        }
        CsvReader csv("fare_rules.txt", std::move(rulesFile));
        const int cFare = csv.requireColumn("fare_id");
        const int cRoute = csv.column("route_id");
        const int cOrigin = csv.column("origin_id");
        const int cDestination = csv.column("destination_id");
        const int cContains = csv.column("contains_id");
        int containsRules = 0;
        while (csv.next()) {
            const std::string_view fare = csv.field(cFare);
            const auto price = prices.find(fare);
            // Checked before the route filter, so a rule of another route that names an unknown
            // fare is an error as well.
            if (price == prices.end())
                csv.fail("fare_id " + quoted(std::string(fare)) + " is not in fare_attributes.txt");
            const std::string_view route = csv.field(cRoute);
            // Rules of other routes are dropped here, so rules_ holds only rules that name this
            // route or name none. That is why Rule needs a flag and not the route itself.
            if (!route.empty() && route != routeId)
                continue;
            // Such a rule depends on the zones passed through. Filing it under its origin and
            // destination alone would let it match trips it was not written for, so it is counted
            // for a warning and left out.
            if (!csv.field(cContains).empty()) {
                ++containsRules;
                continue;
            }
            // The separator keeps the two zones apart: origin "1" with destination "23" and origin
            // "12" with destination "3" would otherwise share the key "123". fare() has to build
            // its keys the same way.
            std::string key(csv.field(cOrigin));
            key += '\x1F';
            key += csv.field(cDestination);
            rules_[key].push_back({!route.empty(), price->second, csv.line()});
        }
        if (containsRules > 0)
            warnings.push_back("fare_rules.txt: " + std::to_string(containsRules) +
                               " rules by contains_id are not used (fares are taken by origin and "
                               "destination zone)");
        // True means the fares can be asked for, not that there is a rule for each pair; fare()
        // answers -1 for a pair without one.
        return true;
    }

    struct Found {
        long long price = -1; // -1: no rule covers the pair
        // The lines of the rules that match at the winning rank with another
        // price than the one taken: the feed contradicts itself.
        std::vector<int> contradicting;
        int line = 0; // of the rule taken
    };

    // The fare from `origin` to `destination`.
    Found fare(const std::string& origin, const std::string& destination) const {
        if (flat_ >= 0)
            return {flat_, {}, 0};
        // Turns true at the first rule that names the route, and from then on rules without a
        // route are ignored, whatever their price.
        bool routed = false;
        std::vector<const Rule*> candidates;
        const auto consider = [&](const std::string& o, const std::string& d) {
            const auto it = rules_.find(o + '\x1F' + d);
            if (it == rules_.end())
                return;
            for (const Rule& r : it->second) {
                // Candidates gathered so far had no route and are outranked, so they go. With a
                // 200 yen rule from A to B without a route and a 300 yen rule of this route for
                // any zones, the first is collected, then cleared, and the fare is 300.
                if (r.routed && !routed) {
                    routed = true;
                    candidates.clear();
                }
                if (r.routed == routed)
                    candidates.push_back(&r);
            }
        };
        // The four lookups are the exact pair, any destination, any origin, and any to any. All
        // feed the same list, so an exact rule has no preference over an open one of equal rank.
        // The tests for empty zones keep one key from being looked up twice, which would list its
        // rules twice.
        if (!origin.empty() && !destination.empty())
            consider(origin, destination);
        if (!origin.empty())
            consider(origin, {});
        if (!destination.empty())
            consider({}, destination);
        consider({}, {});
        Found found;
        // Takes the lowest price; with equal prices the rule met first supplies the line number.
        for (const Rule* r : candidates)
            if (found.price < 0 || r->price < found.price) {
                found.price = r->price;
                found.line = r->line;
            }
        for (const Rule* r : candidates)
            if (r->price != found.price)
                found.contradicting.push_back(r->line);
        return found;
    }

private:
    // One rule of fare_rules.txt filed under its zones. `routed` tells that it names the route,
    // and `line` is kept for the warning about contradicting rules.
    struct Rule {
        bool routed;
        long long price;
        int line;
    };
    // Keyed by origin, the separator and destination, an empty side standing for any zone. One key
    // can hold several rules, in file order.
    StringMap<std::vector<Rule>> rules_;
    // The one fare of a feed without rules, or -1 when the fares come from rules_.
    long long flat_ = -1;
};

// Readings of stop names in kana, and their English names, by stop_id and by
// the name itself.
struct Readings {
    // Lets the warning about missing readings tell a feed without the file from one whose file
    // lacks some names.
    bool present = false; // the feed has translations.txt
    // importFeed asks the stop_id map first and the name map second. The name keys are trimmed
    // like Stop::name, and are compared with the full name, not the one --short-names leaves.
    StringMap<std::string> byStopId, byName;
    StringMap<std::string> englishByStopId, englishByName;
};

// English as GTFS names it: "en", or "en" with a region ("en-US", "en-GB").
bool isEnglish(const std::string& language) {
    // The caller passes the code in lower case. The hyphen is part of the prefix so that only "en"
    // with a subtag matches, not some other code that begins with those letters.
    return language == "en" || language.starts_with("en-");
}

// A plain "en" wins over a regional one, which is kept only while there is none.
void keepEnglish(StringMap<std::string>& map, std::string_view key, std::string name, bool plain) {
    // `name` is copied into the map and not moved, because emplace may use up its arguments even
    // when the key exists, and the line below still needs the text. Among regional names the first
    // one stays; a plain one replaces whatever is there.
    const auto [it, added] = map.emplace(std::string(key), name);
    if (!added && plain)
        it->second = std::move(name);
}

Readings readTranslations(Feed& feed) {
    Readings readings;
    auto file = feed.file("translations.txt");
    if (!file)
        return readings;
    readings.present = true;
    CsvReader csv("translations.txt", std::move(file));
    // The header decides the layout: table_name marks the GTFS one, trans_id the older GTFS-JP
    // one, and table_name wins if both are there. A file with neither is an error, since reading
    // nothing from it would look like a feed without translations.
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
            if (csv.field(cTable) != "stops" || csv.field(cField) != "stop_name")
                continue;
            // Lower case first, because feeds differ in how they write language codes. "ja-Hrkt"
            // is Japanese written in kana, the reading wanted here; rows that are neither that nor
            // English are skipped.
            const std::string language = lower(csv.field(cLanguage));
            const bool kana = language == "ja-hrkt";
            if (!kana && !isEnglish(language))
                continue;
            std::string translation = trimmedName(csv.field(cTranslation));
            // An empty translation is treated as absent, so it cannot take the place of a later
            // row that has text.
            if (translation.empty())
                continue;
            const bool plain = language == "en";
            // A row with a record_id speaks for that stop alone and is not filed by name too, so
            // stops that share a name can be read differently. For kana the first row of a key is
            // kept, as emplace does not overwrite.
            if (!csv.field(cRecord).empty()) {
                if (kana)
                    readings.byStopId.emplace(std::string(csv.field(cRecord)), translation);
                else
                    keepEnglish(readings.englishByStopId, csv.field(cRecord),
                                std::move(translation), plain);
            } else if (const std::string value = trimmedName(csv.field(cValue)); !value.empty()) {
                if (kana)
                    readings.byName.emplace(value, translation);
                else
                    keepEnglish(readings.englishByName, value, std::move(translation), plain);
            }
        }
    } else if (cTransId >= 0) {
        // The older GTFS-JP layout: the Japanese text itself is the key.
        const int cLang = csv.requireColumn("lang");
        const int cTranslation = csv.requireColumn("translation");
        while (csv.next()) {
            const std::string language = lower(csv.field(cLang));
            std::string translation = trimmedName(csv.field(cTranslation));
            if (translation.empty())
                continue;
            if (language == "ja-hrkt")
                readings.byName.emplace(trimmedName(csv.field(cTransId)), std::move(translation));
            else if (isEnglish(language))
                keepEnglish(readings.englishByName, trimmedName(csv.field(cTransId)),
                            std::move(translation), language == "en");
        }
    } else {
        throw Error("translations.txt line 1: the header is neither the GTFS layout (table_name, "
                    "field_name, language, translation, ...) nor the GTFS-JP one (trans_id, lang, "
                    "translation)");
    }
    return readings;
}

// The first character of `text` that code page 932 cannot hold.
QString firstUnencodable(const QString& text) {
    // Called only to name the culprit after checkName has refused a name. Characters beyond U+FFFF
    // take two UTF-16 units and must be encoded as a pair; with one at units 2 and 3, i moves to 3
    // here and the loop goes on at 4.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!Cp932::encode(text.mid(i, len)))
            return text.mid(i, len);
        i += len - 1;
    }
    return {};
}

} // namespace

// The order matters: the trip is chosen and cut to --stops before names are checked, so a bad name
// outside the part does no harm; the fares come before the ticket numbers, which are worked out
// from them. Anything that would make the file wrong throws Error, while gaps in fares or readings
// end up in result.warnings.
ImportResult importFeed(Feed& feed, const ImportRequest& request) {
    ImportResult result;
    std::vector<Trip> trips = findTrips(feed, request, result);
    // One stop more than can be used is kept, so that the message about too many stops can still
    // name the first one that does not fit. A larger --stops end raises the limit, as the part may
    // lie far along a long trip.
    const size_t keep =
        std::max<size_t>(hy3::kMaxRecords, request.to > 0 ? static_cast<size_t>(request.to) : 0) +
        1;
    readStopTimes(feed, trips, keep);
    const StringMap<Stop> stops = readStops(feed);
    // Stops are resolved only when used, so a stop_id missing from stops.txt matters only where
    // that stop is imported or named in a message.
    const auto stopOf = [&](const StopTime& st) -> const Stop& {
        const auto it = stops.find(st.stopId);
        if (it == stops.end())
            throw Error("stop_times.txt line " + std::to_string(st.line) + ": stop_id " +
                        quoted(st.stopId) + " is not in stops.txt");
        return it->second;
    };
    const std::string routeWay =
        "route " + quoted(request.routeId) +
        (request.direction >= 0 ? " direction " + std::to_string(request.direction) : "");

    // The trip: the one asked for, or the longest stop pattern of the route.
    const Trip* chosen = nullptr;
    // `chosen` and `patterns` below point into `trips`, which must not grow or be reordered from
    // here on.
    if (!request.tripId.empty()) {
        chosen = &trips.front();
        if (chosen->total == 0)
            throw Error("stop_times.txt has no stop of trip " + quoted(request.tripId));
    } else {
        size_t longest = 0;
        for (const Trip& t : trips)
            longest = std::max(longest, t.total);
        if (longest == 0)
            throw Error("stop_times.txt has no stop of any trip of " + routeWay);
        std::vector<const Trip*> patterns; // one trip per distinct longest pattern
        // Many trips of a route run the same stops at other times. Only trips of the greatest
        // length count, and each distinct list of stops among them is represented by its first
        // trip in trips.txt order.
        for (const Trip& t : trips) {
            if (t.total != longest)
                continue;
            const bool known = std::any_of(patterns.begin(), patterns.end(), [&](const Trip* p) {
                // Compares the stop times kept, by stop_id alone. Sequence numbers are left out
                // because two trips with the same stops may number them differently.
                return std::equal(p->stopTimes.begin(), p->stopTimes.end(), t.stopTimes.begin(),
                                  t.stopTimes.end(), [](const StopTime& a, const StopTime& b) {
                                      return a.stopId == b.stopId;
                                  });
            });
            if (!known)
                patterns.push_back(&t);
        }
        // Equally long patterns cannot be ranked, so the user is shown each with a trip_id to pass
        // to --trip and its stop names in order.
        if (patterns.size() > 1) {
            std::string message = routeWay + " has " + std::to_string(patterns.size()) +
                                  " different stop patterns of " + std::to_string(longest) +
                                  " stops; choose one with --trip:";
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

    // --stops: a part of the trip, numbered from its first stop.
    const size_t total = chosen->total;
    // Positions inside the part are 0-based, and `first` shifts them to positions in the trip.
    // --stops 5-20 gives first = 4 and n = 16, so stop k = 0 of the part is stop 5 of the trip.
    size_t first = 0, n = total;
    std::string part = "trip " + quoted(chosen->id) + " has " + std::to_string(total) + " stops";
    if (request.from > 0) {
        // Held against the trip's true length, before anything is indexed. It also gives n >= 1,
        // which ticket.back() further down needs.
        if (static_cast<size_t>(request.to) > total || request.from > request.to)
            throw Error(part + "; --stops " + std::to_string(request.from) + "-" +
                        std::to_string(request.to) + " must lie within 1-" + std::to_string(total));
        first = static_cast<size_t>(request.from - 1);
        n = static_cast<size_t>(request.to - request.from + 1);
        part = "stops " + std::to_string(request.from) + "-" + std::to_string(request.to) +
               " of trip " + quoted(chosen->id) + " are " + std::to_string(n);
    }
    // May be shorter than `total`, because readStopTimes cuts long trips. It can be indexed up to
    // first + n - 1 only once the check of n against kMaxRecords has passed.
    const std::vector<StopTime>& all = chosen->stopTimes;
    // Stop k of the part, labelled by its place in the trip as --stops counts it.
    const auto label = [&](size_t k) {
        return stopLabel(first + k + 1, stopOf(all[first + k]), all[first + k].stopId);
    };
    // Turns 0-based positions in the part into the 1-based numbers --stops takes, so an option
    // suggested in a message can be typed as printed.
    const auto range = [&](size_t from, size_t to) {
        return "--stops " + std::to_string(first + from + 1) + "-" + std::to_string(first + to + 1);
    };
    // The two parts suggested share a stop: the last of the first part begins the second. Fares up
    // to that stop are then in one file and fares from it in the other.
    if (n > static_cast<size_t>(hy3::kMaxRecords))
        throw Error(label(hy3::kMaxRecords) + ": a fare file holds at most " +
                    std::to_string(hy3::kMaxRecords) + " stops, " + part +
                    "; import it in parts with --stops, such as " + range(0, hy3::kMaxRecords - 1) +
                    " and " + range(hy3::kMaxRecords - 1, n - 1));

    // Pointers into `stops`, which is not changed after it is read and outlives them. They give
    // the zone and the full name, while result.names holds the name shown, which may be shortened.
    std::vector<const Stop*> route(n);
    result.records.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const Stop& stop = stopOf(all[first + k]);
        route[k] = &stop;
        // Shortening comes before the check, so a character the display cannot hold does no harm
        // when it stands in the dropped tail.
        QString name = QString::fromStdString(stop.name);
        if (request.shortNames)
            name = withoutBracketedTail(name);
        if (name.isEmpty())
            throw Error(label(k) + ": the stop has no stop_name");
        // The rule every name of a record holds to (hy3::checkName).
        hy3::NameCheck check = hy3::checkName(name);
        // checkName both judges the name and encodes it. Each problem throws with the stop's
        // label, so by the end of the loop every record has a valid name and records and names
        // have the same length and order.
        switch (check.problem) {
        case hy3::NameCheck::Problem::None:
            break;
        case hy3::NameCheck::Problem::ControlCharacter:
            throw Error(label(k) + ": the name holds the control character U+" +
                        QString::number(static_cast<uint>(check.character), 16)
                            .toUpper()
                            .rightJustified(4, u'0')
                            .toStdString() +
                        ", which the display cannot show");
        case hy3::NameCheck::Problem::NoCodePage932Form:
            throw Error(label(k) + ": the character " + firstUnencodable(name).toStdString() +
                        " has no code page 932 form");
        case hy3::NameCheck::Problem::TooLong:
            throw Error(label(k) + ": the name takes more than 65535 bytes");
        }
        result.records[k].name = std::move(check.encoded);
        result.names.push_back(name);
    }

    // fare[i][k]: from stop i to stop k (i < k), 0 where the feed has none.
    std::vector<std::vector<qint16>> fare(n, std::vector<qint16>(n, 0));
    // A failed load has already added its warning, and the table of zeros above simply stays as it
    // is.
    FareTable fares;
    if (fares.load(feed, result.routeId, result.warnings)) {
        // Each pair of zones is looked up and warned about once.
        struct ZoneFare {
            long long price;
            bool reversed;
        };
        // Stops share zones, so pairs repeat: a trip of 301 stops has 301 * 300 / 2 = 45150 pairs
        // of stops. Keeping the result per pair of zones saves the searches and keeps a
        // contradiction from being reported for every pair of stops.
        std::map<std::pair<std::string, std::string>, ZoneFare> byZones;
        const auto zoneFare = [&](const std::string& o, const std::string& d) {
            if (const auto it = byZones.find({o, d}); it != byZones.end())
                return it->second;
            FareTable::Found found = fares.fare(o, d);
            bool reversed = false;
            // The reverse pair is asked only when no rule covers the forward one, so --symmetric
            // never changes a fare the feed gives. `reversed` is set only if that second search
            // found something.
            if (found.price < 0 && request.symmetric) {
                found = fares.fare(d, o);
                reversed = found.price >= 0;
            }
            if (!found.contradicting.empty()) {
                std::vector<std::string> lines;
                for (const int line : found.contradicting)
                    lines.push_back(std::to_string(line));
                // The warning has to name the zones in the direction of the rules it quotes, which
                // for a reversed fare is from d to o.
                const std::string& from = reversed ? d : o;
                const std::string& to = reversed ? o : d;
                result.warnings.push_back(
                    "fare_rules.txt: the rules from zone " + (from.empty() ? "(any)" : from) +
                    " to zone " + (to.empty() ? "(any)" : to) + " contradict each other (line " +
                    std::to_string(found.line) + " and line " + listed(lines) +
                    "); the lowest fare, " + std::to_string(found.price) + " yen, is taken");
            }
            // A pair without a rule is stored as well, with price -1, so the failed search is not
            // repeated either.
            return byZones.emplace(std::make_pair(o, d), ZoneFare{found.price, reversed})
                .first->second;
        };
        std::vector<std::string> missing;
        size_t filled = 0;
        const auto zoneText = [](const std::string& z) { return z.empty() ? "none" : z; };
        // Goes through the pairs by destination k and then by origin i < k, which is also the
        // order of the missing fares in the warnings. Pairs within one zone are looked up like the
        // others and need a rule of their own.
        for (size_t k = 0; k < n; ++k)
            for (size_t i = 0; i < k; ++i) {
                const ZoneFare found = zoneFare(route[i]->zone, route[k]->zone);
                if (found.price < 0) {
                    // Uses the full name and the zone_id, as both are needed to find the gap in
                    // the feed. The warnings are put off until the loop ends so that their number
                    // can be limited.
                    missing.push_back("stop " + std::to_string(first + i + 1) + " " +
                                      route[i]->name + " (zone " + zoneText(route[i]->zone) +
                                      ") to stop " + std::to_string(first + k + 1) + " " +
                                      route[k]->name + " (zone " + zoneText(route[k]->zone) + ")");
                    continue;
                }
                // Tested before the cast below: 32767 is the most a qint16 holds, and a larger
                // fare would otherwise come out as another number.
                if (found.price > 32767)
                    throw Error("the fare from " + label(i) + " to " + label(k) + " is " +
                                std::to_string(found.price) +
                                " yen, more than the 32767 a fare file holds");
                // Counts pairs of stops, not of zones, so one reversed zone pair shared by many
                // stops counts once for each pair of them.
                filled += found.reversed ? 1 : 0;
                fare[i][k] = static_cast<qint16>(found.price);
            }
        constexpr size_t kListed = 10;
        // At most ten pairs are named, and the rest are given as a number: with 13 missing, ten
        // warnings and then "and 3 more pairs".
        for (size_t m = 0; m < missing.size() && m < kListed; ++m)
            result.warnings.push_back("no fare rule from " + missing[m] + "; the fare is left 0");
        if (missing.size() > kListed)
            result.warnings.push_back("and " + std::to_string(missing.size() - kListed) +
                                      " more pairs of stops without a fare rule");
        if (filled > 0)
            result.warnings.push_back("--symmetric: " + std::to_string(filled) +
                                      (filled == 1
                                           ? " pair of stops without a fare rule took the rule"
                                           : " pairs of stops without a fare rule took the rule") +
                                      " of the reverse direction");
    }

    // Ticket numbers. By fare section: a stop issues the number of the stop
    // before when the fares from both to every later stop agree, so that
    // riders from either pay alike wherever they leave.
    std::vector<int> ticket(n, 1);
    // Four stops with fares 1 to 3 and 2 to 3 of 200, 1 to 4 and 2 to 4 of 250, and 3 to 4 of 180:
    // stop 2 agrees with stop 1 and shares ticket 1; stop 3 differs, 180 against 250, and issues
    // 2; stop 4 has no later stop to differ on and shares 2. If every fare is 0, zone numbering
    // gives one ticket number.
    for (size_t k = 1; k < n; ++k) {
        bool same = request.tickets == Tickets::Zone;
        for (size_t j = k + 1; same && j < n; ++j)
            same = fare[k - 1][j] == fare[k][j];
        ticket[k] = ticket[k - 1] + (same ? 0 : 1);
    }
    result.ticketCount = ticket.back();
    if (result.ticketCount > hy3::kColumns) {
        // Numbers rise by at most one from stop to stop, so the first number over the limit is
        // certain to be in the list, and `at` is the first stop that would issue it. The stops
        // before it make the part suggested.
        const size_t at = static_cast<size_t>(
            std::find(ticket.begin(), ticket.end(), hy3::kColumns + 1) - ticket.begin());
        throw Error(label(at) + ": would issue ticket number " + std::to_string(hy3::kColumns + 1) +
                    ", but a fare file has ticket numbers 1 to " + std::to_string(hy3::kColumns) +
                    " only (" + part + "); import a part with " + range(0, at - 1) +
                    (request.tickets == Tickets::Stop
                         ? ", or number the tickets by fare section with --tickets zone"
                         : ""));
    }
    if (result.ticketCount > kDisplayCells) {
        const size_t at = static_cast<size_t>(
            std::find(ticket.begin(), ticket.end(), kDisplayCells + 1) - ticket.begin());
        // Only a warning, since the file itself can hold these numbers. The parts suggested
        // overlap in one stop, like those for a trip with too many stops.
        result.warnings.push_back(
            "the route needs ticket numbers 1 to " + std::to_string(result.ticketCount) +
            ", more than the " + std::to_string(kDisplayCells) +
            " cells of the display; the fares of ticket numbers above " +
            std::to_string(kDisplayCells) + " are never shown (" + label(at) + " issues ticket " +
            std::to_string(kDisplayCells + 1) + "); import parts with --stops, such as " +
            range(0, at - 1) + " and " + range(at - 1, n - 1));
    }
    // Column t at stop k: the fare to stop k from the stops before it that
    // issued ticket t; they issue the numbers in order, so the first stands for all.
    std::vector<size_t> firstIssuing(static_cast<size_t>(result.ticketCount) + 1, n);
    // The stop enters itself into firstIssuing before its columns are filled, so a number it is
    // the first to issue gives i == k and is skipped: nobody has yet ridden on that ticket.
    for (size_t k = 0; k < n; ++k) {
        size_t& f = firstIssuing[static_cast<size_t>(ticket[k])];
        f = std::min(f, k);
        result.records[k].ticket = static_cast<qint16>(ticket[k]);
        // In the example above, stop 4 gets 250 in column 1, the fare from stop 1, and 180 in
        // column 2, the fare from stop 3. Numbers above ticket[k] have not been issued yet, so the
        // loop ends there, and the check against kColumns keeps t - 1 inside the columns.
        for (int t = 1; t <= ticket[k]; ++t)
            if (const size_t i = firstIssuing[static_cast<size_t>(t)]; i < k)
                result.records[k].columns[static_cast<size_t>(t - 1)] = fare[i][k];
    }

    // translations.txt is not opened unless readings are asked for, so a faulty one cannot stop a
    // plain fare import.
    if (!request.readings)
        return result;
    // Readings, each name once.
    const Readings readings = readTranslations(feed);
    // Full names of stops without a reading so far, in running order. A name leaves the list when
    // a later stop of the same name brings one.
    std::vector<std::string> unread;
    for (size_t k = 0; k < n; ++k) {
        const QString& name = result.names[k];
        const std::string* kana = nullptr;
        // The stop's own reading goes before the one filed under its name, since two places may be
        // written alike and read differently.
        if (auto it = readings.byStopId.find(all[first + k].stopId); it != readings.byStopId.end())
            kana = &it->second;
        else if (auto byName = readings.byName.find(route[k]->name);
                 byName != readings.byName.end())
            kana = &byName->second;
        const QString reading = kana ? QString::fromStdString(*kana) : QString();
        const auto same = std::find_if(result.readings.begin(), result.readings.end(),
                                       [&](const auto& r) { return r.first == name; });
        // Entries are keyed by the name shown, so stops that --short-names makes equal share one.
        // The first reading is kept: the words file has one line per word, and a different later
        // reading can only be warned about.
        if (!kana) {
            if (same == result.readings.end() &&
                std::find(unread.begin(), unread.end(), route[k]->name) == unread.end())
                unread.push_back(route[k]->name);
        } else if (same == result.readings.end()) {
            result.readings.emplace_back(name, reading);
            std::erase(unread, route[k]->name);
        } else if (same->second != reading) {
            result.warnings.push_back("stop " + std::to_string(first + k + 1) + " " +
                                      route[k]->name + ": the reading " + *kana +
                                      " differs from the one of an earlier stop "
                                      "of the same name, " +
                                      same->second.toStdString() + ", which is kept");
        }
    }
    // English names, each name once, as the announcements will say them.
    for (size_t k = 0; k < n; ++k) {
        // Looked up like the kana, by stop_id and then by full name. The first English name of a
        // shown name is kept, without a warning when a later stop differs.
        const QString& name = result.names[k];
        const std::string* english = nullptr;
        if (auto it = readings.englishByStopId.find(all[first + k].stopId);
            it != readings.englishByStopId.end())
            english = &it->second;
        else if (auto byName = readings.englishByName.find(route[k]->name);
                 byName != readings.englishByName.end())
            english = &byName->second;
        if (english && std::none_of(result.englishNames.begin(), result.englishNames.end(),
                                    [&](const auto& e) { return e.first == name; }))
            result.englishNames.emplace_back(name, QString::fromStdString(*english));
    }
    // readingsWarned is apart from `readings` because --announcements alone needs the English
    // names, and then missing kana is not worth a warning.
    if (!unread.empty() && request.readingsWarned) {
        std::string list;
        for (const auto& u : unread)
            list += (list.empty() ? "" : ", ") + u;
        result.warnings.push_back(
            (readings.present ? "translations.txt has no ja-Hrkt reading of "
                              : "the feed has no translations.txt, so no ja-Hrkt reading of ") +
            list);
    }
    return result;
}

namespace {

// As the speech engine turns a reading into hiragana, so that readings are
// compared as it will use them.
QString katakanaToHiragana(QString s) {
    // Only the copy passed in is changed. The small ke and ka lie just past the range handled
    // below and are mapped by hand, the first to が, as it is read in place names. The rest shift
    // by a fixed distance: カ U+30AB becomes か U+304B. The long vowel mark lies outside the range
    // and stays.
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

} // namespace

// Returns the new contents of the words file and writes nothing. Existing entries win: an empty
// reading or English name is filled in, a different one is kept with a warning, and words not yet
// there are added at the end in running order.
QByteArray mergeWords(const QByteArray& existing,
                      const std::vector<std::pair<QString, QString>>& readings,
                      std::vector<std::string>& warnings,
                      const std::vector<std::pair<QString, QString>>& englishNames) {
    // What the feed gives each name, in running order: readings first, then
    // the names that have only an English one.
    struct Given {
        QString name, kana, english;
    };
    std::vector<Given> given;
    for (const auto& [name, reading] : readings)
        given.push_back({name, reading.trimmed(), {}});
    // The English name joins the entry of the same shown name if it has a reading. Otherwise it
    // makes an entry without kana, which can still fill the English part of an existing line.
    for (const auto& named : englishNames) {
        const auto it = std::find_if(given.begin(), given.end(),
                                     [&](const Given& g) { return g.name == named.first; });
        if (it != given.end())
            it->english = named.second.trimmed();
        else
            given.push_back({named.first, {}, named.second.trimmed()});
    }

    QStringList lines = QString::fromUtf8(existing).split(QLatin1Char('\n'));
    // A final line break makes split() give one empty item at the end, which is no line. Empty
    // input gives a single empty item too, so both cases drop it.
    const bool endsWithBreak = existing.isEmpty() || existing.endsWith('\n');
    if (endsWithBreak)
        lines.removeLast();
    // emplace keeps the first line of a repeated word, so that is the one filled in or compared.
    // Lines that parseLine gives nothing for are not entered and pass through untouched.
    std::map<QString, qsizetype> held; // word (as the engine compares it) → its first line
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (const auto line = WordsFile::parseLine(lines[i]))
            held.emplace(WordsFile::key(line->word), i);

    // The file is made of lines with fields parted by tabs, so any of these characters inside a
    // value would split the entry in two.
    const auto breaksALine = [](const QString& t) {
        return t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')) ||
               t.contains(QLatin1Char('\t'));
    };
    bool changed = false;
    QStringList added;
    for (Given& g : given) {
        const QString word = g.name.trimmed();
        // A leading # would hide the entry as a comment. A bad word or reading drops the whole
        // entry, whereas a bad English name further down is only cleared, so that the reading is
        // still written.
        if (breaksALine(word) || word.startsWith(QLatin1Char('#')) || breaksALine(g.kana)) {
            warnings.push_back("the words file cannot hold the reading of " + g.name.toStdString() +
                               " (a line break, a tab or a leading # in it); left out");
            continue;
        }
        if (breaksALine(g.english)) {
            warnings.push_back("the words file cannot hold the English name of " +
                               g.name.toStdString() + " (a line break or a tab in it); left out");
            g.english.clear();
        }
        if (g.kana.isEmpty() && g.english.isEmpty())
            continue;
        const QString key = WordsFile::key(word);
        const auto it = held.find(key);
        if (it == held.end()) {
            added << WordsFile::formatLine({word, g.kana, g.english, {}});
            // -1 marks a word added in this run, which has no place in `lines`. A second name with
            // the same key then ends at the test below instead of being added again or used as an
            // index.
            held.emplace(key, -1);
            continue;
        }
        if (it->second < 0)
            continue; // given twice by the feed: the first one is taken
        // A reference, so that assigning to it changes the file's line. The dereference of
        // parseLine is sound because only lines it could parse are in `held`.
        QString& raw = lines[it->second];
        WordsFile::Line line = *WordsFile::parseLine(raw);
        bool fill = false;
        if (!g.kana.isEmpty()) {
            if (line.kana.isEmpty()) {
                line.kana = g.kana;
                fill = true;
            } else if (katakanaToHiragana(line.kana) != katakanaToHiragana(g.kana)) {
                warnings.push_back("the words file already reads " + g.name.toStdString() + " as " +
                                   katakanaToHiragana(line.kana).toStdString() +
                                   "; kept (the feed says " + g.kana.toStdString() + ")");
            }
        }
        if (!g.english.isEmpty()) {
            if (line.english.isEmpty()) {
                line.english = g.english;
                fill = true;
            } else if (line.english != g.english) {
                warnings.push_back("the words file already names " + g.name.toStdString() +
                                   " in English " + line.english.toStdString() +
                                   "; kept (the feed says " + g.english.toStdString() + ")");
            }
        }
        if (fill) {
            // The line keeps its own word as written, and its CR where it had one.
            line.word = WordsFile::parseLine(raw)->word;
            // split() leaves the CR of a CRLF file at the end of each line, and it has to be put
            // back or this line would end differently from its neighbours. formatLine is also told
            // whether the line had a tab.
            raw = WordsFile::formatLine(line, raw.contains(QLatin1Char('\t'))) +
                  (raw.endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString());
            changed = true;
        }
    }

    QByteArray out;
    if (changed) {
        for (const QString& l : lines) // a last line without a break gets one
            out += (l + QLatin1Char('\n')).toUtf8();
    } else {
        // With no line filled in, the old bytes are passed on as they are and not through QString,
        // which would replace any that are not valid UTF-8. A missing final line break is added so
        // that the first new word does not run on from the last old one.
        out = existing;
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += '\n';
    }
    for (const QString& l : added)
        out += (l + QLatin1Char('\n')).toUtf8();
    constexpr size_t kEngineMaxWords = 10000; // as many as the speech engine reads
    // `held` has one entry per distinct word, old and added, so repeated lines do not count twice.
    // The file is still returned whole; the limit only gives a warning.
    if (held.size() > kEngineMaxWords)
        warnings.push_back("the words file holds " + std::to_string(held.size()) +
                           " words; the speech engine reads only the first " +
                           std::to_string(kEngineMaxWords));
    return out;
}

std::optional<std::string> sameFileClash(const std::vector<NamedPath>& paths) {
    // `names` runs parallel to `paths`, so the two indices that firstSameFile returns can be used
    // on either list. The caller also passes the paths of options not given, which are empty.
    QStringList names;
    for (const NamedPath& p : paths)
        names << p.path;
    const auto same = UserFile::firstSameFile(names);
    if (!same)
        return std::nullopt;
    const NamedPath& a = paths[static_cast<size_t>(same->first)];
    const NamedPath& b = paths[static_cast<size_t>(same->second)];
    return a.role + " " + ShowControls(a.path).toStdString() + " and " + b.role + " " +
           ShowControls(b.path).toStdString() + " are the same file: each needs a file of its own";
}

// Returns 0 on success, 1 when the feed or a file fails, and 2 for a command line that cannot be
// used. The last is decided before the feed is opened.
int runImportGtfs(const QStringList& args) {
    QString feedPath, out, words, announcements;
    ImportRequest request;
    announce::Options announceOptions;
    bool csv = false, haveDirection = false, haveAnnounceOption = false, list = false;
    bool ok = true;
    for (qsizetype i = 0; i < args.size() && ok; ++i) {
        const QString& a = args[i];
        // An option that needs a value but comes last matches none of its branches. It ends at the
        // final else, where the leading hyphen keeps it from being taken as the feed, and gives a
        // usage error.
        const bool hasValue = i + 1 < args.size();
        if (a == "-h" || a == "--help") {
            std::printf(kImportGtfsHelp, announce::kOptionsHelp);
            return 0;
        }
        // announce's own options are tried first. `ok` is handed over as well, and the loop stops
        // as soon as it is false.
        if (announce::takeOption(args, i, announceOptions, ok, false)) {
            haveAnnounceOption = true;
            continue;
        }
        if (a == "--announcements" && hasValue)
            announcements = args[++i];
        else if (a == "--trip" && hasValue)
            request.tripId = args[++i].toStdString();
        else if (a == "--route" && hasValue)
            request.routeId = args[++i].toStdString();
        else if (a == "--direction" && hasValue) {
            const QString d = args[++i];
            ok = d == "0" || d == "1";
            request.direction = d.toInt();
            haveDirection = true;
        } else if (a == "--tickets" && hasValue) {
            const QString t = args[++i];
            ok = t == "zone" || t == "stop";
            request.tickets = t == "stop" ? Tickets::Stop : Tickets::Zone;
        } else if (a == "--stops" && hasValue) {
            // "1-120" splits in two and gives 1 and 120. "5" gives one piece and "-5-10" three, so
            // both are refused, as is "7-3" because its end lies before its start. Whether the
            // trip is that long is checked later, in importFeed.
            const QStringList ends = args[++i].split(QLatin1Char('-'));
            bool fromOk = false, toOk = false;
            if (ends.size() == 2) {
                request.from = ends[0].toInt(&fromOk);
                request.to = ends[1].toInt(&toOk);
            }
            ok = fromOk && toOk && request.from >= 1 && request.to >= request.from;
        } else if (a == "--symmetric")
            request.symmetric = true;
        else if (a == "--short-names")
            request.shortNames = true;
        else if (a == "-o" && hasValue)
            out = args[++i];
        else if (a == "--words" && hasValue)
            words = args[++i];
        else if (a == "--csv")
            csv = true;
        else if (a == "--list")
            list = true;
        else if (!a.startsWith(QLatin1Char('-')) && feedPath.isEmpty())
            feedPath = a;
        else
            ok = false;
    }
    // The announcements' English names come from translations.txt too; a
    // missing reading is worth a word only when readings were asked for.
    request.readings = !words.isEmpty() || !announcements.isEmpty();
    request.readingsWarned = !words.isEmpty();
    const bool byTrip = !request.tripId.empty();
    const bool byRoute = !request.routeId.empty();
    // --list is taken only on its own with the feed, in either order. With any other option it
    // falls through to the check below, where !list makes it a usage error.
    if (list && args.size() == 2 && !feedPath.isEmpty()) {
        try {
            const auto feed = Feed::open(feedPath.toStdString());
            PrintText(stdout, formatList(listFeed(*feed)));
            return 0;
        } catch (const Error& e) {
            PrintText(stderr, QStringLiteral("hy3tool: %1: %2\n")
                                  .arg(ShowControls(feedPath), QString::fromStdString(e.what())));
            return 1;
        }
    }
    // Exactly one of --trip and --route has to be given. --direction only narrows a route, so it
    // is refused beside --trip, and announce's options are refused without --announcements, where
    // they would have no effect.
    ok = ok && !list && !feedPath.isEmpty() && !out.isEmpty() && (byTrip != byRoute) &&
         !(byTrip && haveDirection) && (!haveAnnounceOption || !announcements.isEmpty());
    if (!ok) {
        std::fputs("usage:\n", stderr);
        std::fputs(kImportGtfsUsage, stderr);
        std::fputs("       hy3tool import-gtfs --help     every option, with examples\n", stderr);
        return 2;
    }
    // Includes the files that are only read, the feed and the template, so that no output can
    // replace an input, and no two outputs can overwrite each other.
    if (const auto clash = sameFileClash({{"the feed", feedPath},
                                          {"--template", announceOptions.templatePath},
                                          {"-o", out},
                                          {"--words", words},
                                          {"--announcements", announcements}})) {
        PrintText(stderr, QStringLiteral("hy3tool: %1\n").arg(QString::fromStdString(*clash)));
        return 2;
    }
    const std::string feedName = feedPath.toStdString();
    // Prints the message and returns 1, so that a failing step can end the command with "return
    // fail(...)". ShowControls is applied to the path, which comes from the user.
    const auto fail = [&](const std::string& where, const std::string& message) {
        PrintText(stderr, QStringLiteral("hy3tool: %1: %2\n")
                              .arg(ShowControls(QString::fromStdString(where)),
                                   QString::fromStdString(message)));
        return 1;
    };
    // An announcement file a user may have written by hand is replaced only
    // with --force, checked before anything is read or written.
    if (!announcements.isEmpty())
        if (const std::string why =
                announce::refusal(announcements, announceOptions, {announceOptions.templatePath});
            !why.empty())
            return fail(announcements.toStdString(), why);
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
            // If the words file does not exist yet, `existing` is empty and the merge makes a new
            // one. Any other trouble in reading it has already ended the command, so a file that
            // could not be read is never replaced.
            merged = mergeWords(QByteArray::fromStdString(existing), result.readings,
                                result.warnings, result.englishNames);
            // The old contents may fit and the merged ones not, so the limit is checked again on
            // what would be written.
            if (merged.size() > (4 << 20))
                return fail(words.toStdString(),
                            "would grow beyond the 4 MiB the speech engine reads");
        }
        // The announcements are made before anything is written, so that a
        // route they refuse leaves every file as it was.
        announce::Announcements made;
        announce::TapeFile tape;
        announce::Route route;
        if (!announcements.isEmpty()) {
            // The announcements use the names as shown in the fare file, in the same order,
            // shortened if --short-names was given. The route number is taken from the -o path.
            route.stops = QStringList(result.names.begin(), result.names.end());
            route.number = announce::routeNumberOf(out);
            route.destination = announceOptions.destination;
            route.via = announceOptions.via;
            route.english = announceOptions.english;
            // With --words the announcements use the merged contents, not the file on disk, which
            // is not written until later; entries the user made there count too. Without it only
            // the feed's English names are at hand, and the kana is left empty.
            if (!words.isEmpty()) {
                route.words = announce::readWords(merged);
            } else {
                for (const auto& [name, english] : result.englishNames)
                    route.words.emplace(WordsFile::key(name),
                                        WordsFile::Line{name, {}, english, {}});
            }
            announce::Template tmpl;
            try {
                tmpl = announce::loadTemplate(announceOptions);
            } catch (const announce::Error& e) { // it names its file
                PrintText(stderr, QStringLiteral("hy3tool: %1\n").arg(QString::fromUtf8(e.what())));
                return 1;
            }
            try {
                made = announce::makeAnnouncements(route, tmpl);
                tape = announce::encodeAnnouncements(made, route);
            } catch (const announce::Error& e) {
                return fail(feedName, e.what());
            }
        }
        // Printed only now because mergeWords adds to the same list that importFeed began.
        for (const auto& w : result.warnings)
            PrintText(stderr, QStringLiteral("hy3tool: %1: warning: %2\n")
                                  .arg(ShowControls(feedPath), QString::fromStdString(w)));
        for (const QString& note : made.notes)
            PrintText(stderr,
                      QStringLiteral("hy3tool: %1: note: %2\n").arg(ShowControls(feedPath), note));
        if (!tape.encodingNote.isEmpty())
            PrintText(stderr, QStringLiteral("hy3tool: %1: note: %2\n")
                                  .arg(ShowControls(announcements), tape.encodingNote));
        // Every output or none: a words or announcement file that cannot be
        // written leaves the fare file as it was too.
        std::vector<FileToWrite> files{{out, bytes}};
        if (!words.isEmpty())
            files.push_back({words, merged});
        if (!announcements.isEmpty())
            files.push_back({announcements, tape.bytes});
        // failed->failed is an index into `files`, so the message names the right path whatever
        // optional outputs were added. That no file was written is said only when there were
        // several, and files already written are listed.
        if (const auto failed = writeFilesAtomically(files)) {
            std::string said = failed->why.toStdString();
            if (failed->written.isEmpty())
                said += files.size() > 1 ? "; no file was written" : "";
            else
                said += "; only " + failed->written.join(QStringLiteral(", ")).toStdString() +
                        " was written";
            return fail(files[static_cast<size_t>(failed->failed)].path.toStdString(), said);
        }
        PrintText(stdout,
                  QStringLiteral("%1: %2 stops of trip %3 (route %4), ticket numbers 1 to %5\n")
                      .arg(ShowControls(out))
                      .arg(result.records.size())
                      .arg(ShowControls(QString::fromStdString(result.tripId)),
                           ShowControls(QString::fromStdString(result.routeId)))
                      .arg(result.ticketCount));
        if (!announcements.isEmpty())
            PrintText(stdout, QString::fromStdString(announce::summary(
                                  announcements, made, static_cast<int>(route.stops.size()),
                                  route.english, QString())) +
                                  QLatin1Char('\n'));
        return 0;
    } catch (const Error& e) {
        // The feed's and the fare format's errors are separate types, hence two handlers; both are
        // reported against the feed's path.
        return fail(feedName, e.what());
    } catch (const hy3::Error& e) {
        return fail(feedName, e.what());
    }
}

} // namespace gtfs
