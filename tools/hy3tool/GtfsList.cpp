/*
 * Turns a feed into one entry per route and direction, and prints those entries with the options
 * that import them. listFeed collects routes, trips and groups in tables that refer to each other
 * by index, narrows each group to its trips with the highest stop count, and joins that with the
 * stop names. Two readings of the stop times are needed because the longest trips are known only
 * after every trip has been counted. formatList works on the entries alone and relies on those of
 * one route standing together, as listFeed's last loop leaves them.
 */
#include "GtfsList.h"

#include "GtfsTrips.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace gtfs {

namespace {

// A route's trips in one direction.
struct Group {
    // Indexes hold while the vectors they refer to are still growing; pointers would be lost at
    // the first reallocation.
    size_t route; // into the routes
    std::string direction;
    std::vector<size_t> trips; // into the trips
    // Distinct and in the order first met; empty headsigns are left out.
    std::vector<std::string> headsigns;
};

// Compares the stop ids in order and ignores sequence numbers and line numbers. Passing both ends
// to std::equal makes lists of different length unequal instead of reading past the shorter one.
bool samePattern(const Trip& a, const Trip& b) {
    return std::equal(a.stopTimes.begin(), a.stopTimes.end(), b.stopTimes.begin(),
                      b.stopTimes.end(),
                      [](const StopTime& x, const StopTime& y) { return x.stopId == y.stopId; });
}

} // namespace

std::vector<RouteChoice> listFeed(Feed& feed) {
    // The routes as routes.txt lists them, then any that only trips name.
    std::vector<RouteChoice> routes;
    StringMap<size_t> routeIndex;
    if (auto file = feed.file("routes.txt")) {
        CsvReader csv("routes.txt", std::move(file));
        const int cId = csv.requireColumn("route_id");
        const int cShort = csv.column("route_short_name");
        const int cLong = csv.column("route_long_name");
        while (csv.next()) {
            const std::string id(csv.field(cId));
            // The index is taken before push_back, so it names the slot the new route is about to
            // fill. When a route_id repeats, emplace changes nothing and the first row's names
            // stay.
            if (routeIndex.emplace(id, routes.size()).second)
                routes.push_back({id,
                                  std::string(csv.field(cShort)),
                                  std::string(csv.field(cLong)),
                                  {},
                                  {},
                                  0,
                                  {}});
        }
    }

    std::vector<Trip> trips;
    std::vector<Group> groups;
    // The direction is part of the key as plain text, so trips with an empty direction_id form a
    // group apart from those with 0.
    std::map<std::pair<size_t, std::string>, size_t> groupOf;
    {
        auto file = feed.file("trips.txt");
        if (!file)
            throw Error("the feed has no trips.txt");
        CsvReader csv("trips.txt", std::move(file));
        const int cTrip = csv.requireColumn("trip_id");
        const int cRoute = csv.requireColumn("route_id");
        const int cDirection = csv.column("direction_id");
        const int cHeadsign = csv.column("trip_headsign");
        while (csv.next()) {
            const std::string route(csv.field(cRoute));
            auto r = routeIndex.find(route);
            if (r == routeIndex.end()) {
                // A route known only from a trip gets an entry with empty names, so every group
                // has a route to refer to.
                r = routeIndex.emplace(route, routes.size()).first;
                routes.push_back({route, {}, {}, {}, {}, 0, {}});
            }
            const auto key = std::make_pair(r->second, std::string(csv.field(cDirection)));
            auto g = groupOf.find(key);
            if (g == groupOf.end()) {
                g = groupOf.emplace(key, groups.size()).first;
                groups.push_back({key.first, key.second, {}, {}});
            }
            // Taken only after a possible push_back into groups, which could move the elements and
            // leave an earlier reference dangling.
            Group& group = groups[g->second];
            // Must come before the trip is added: the current size is the index it will get.
            group.trips.push_back(trips.size());
            trips.push_back({std::string(csv.field(cTrip)), {}, 0});
            const std::string headsign(csv.field(cHeadsign));
            if (!headsign.empty() && std::find(group.headsigns.begin(), group.headsigns.end(),
                                               headsign) == group.headsigns.end())
                group.headsigns.push_back(headsign);
        }
    }

    // First the number of stops of every trip; then the stops of the
    // longest trips only, which hold the patterns the import chooses from.
    readStopTimes(feed, trips, 0);
    std::vector<Trip> longest;
    std::vector<std::vector<size_t>> longestOf(groups.size()); // into `longest`
    size_t keep = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        size_t most = 0;
        for (size_t t : groups[g].trips)
            most = std::max(most, trips[t].total);
        // No trip of the group has stop times. Going on would make all of them tie at zero and
        // bring trips without stops to the front and back calls below; longestOf[g] stays empty
        // instead, which formatList reports as no stop times.
        if (most == 0)
            continue;
        // With totals 12, 15 and 15, most is 15 and the last two trips are taken. They enter with
        // an empty list and a total of zero, since the second reading counts afresh.
        for (size_t t : groups[g].trips)
            if (trips[t].total == most) {
                longestOf[g].push_back(longest.size());
                longest.push_back({trips[t].id, {}, 0});
            }
        // One limit serves all groups, so it has to be the largest: with longest trips of 15 and
        // 22 stops it is 22, and each trip in longest is held whole.
        keep = std::max(keep, most);
    }
    readStopTimes(feed, longest, keep);
    const StringMap<Stop> stops = readStops(feed);
    // A stop id that stops.txt lacks is shown as the id itself rather than refused.
    const auto nameOf = [&](const std::string& stopId) {
        const auto it = stops.find(stopId);
        return it == stops.end() ? stopId : it->second.name;
    };

    // Each route's directions together, in their order.
    std::vector<std::vector<size_t>> groupsOf(routes.size());
    for (size_t g = 0; g < groups.size(); ++g)
        groupsOf[groups[g].route].push_back(g);
    std::vector<RouteChoice> out;
    for (size_t r = 0; r < routes.size(); ++r) {
        // Directions compare as text, with an empty one first. No two groups of a route share a
        // direction, so the order is fully determined.
        std::sort(groupsOf[r].begin(), groupsOf[r].end(),
                  [&](size_t a, size_t b) { return groups[a].direction < groups[b].direction; });
        bool any = false;
        for (size_t g : groupsOf[r]) {
            RouteChoice c = routes[r];
            c.direction = groups[g].direction;
            c.headsigns = groups[g].headsigns;
            c.trips = static_cast<int>(groups[g].trips.size());
            // Pointers will do here because longest no longer grows.
            std::vector<const Trip*> patterns;
            for (size_t i : longestOf[g]) {
                const Trip& t = longest[i];
                // Trips with the same stops count as one pattern, and the first in trips.txt order
                // stands for it. Trips A B C, A B C and A D C give two patterns.
                if (std::none_of(patterns.begin(), patterns.end(),
                                 [&](const Trip* p) { return samePattern(*p, t); }))
                    patterns.push_back(&t);
            }
            for (const Trip* p : patterns)
                c.longest.push_back({p->id, static_cast<int>(p->total),
                                     nameOf(p->stopTimes.front().stopId),
                                     nameOf(p->stopTimes.back().stopId)});
            out.push_back(std::move(c));
            any = true;
        }
        if (!any)
            out.push_back(routes[r]); // a route without trips, listed as such
    }
    return out;
}

QString formatList(const std::vector<RouteChoice>& routes) {
    const auto q = [](const std::string& s) { return QString::fromStdString(s); };
    QString out;
    std::string last;
    for (const RouteChoice& c : routes) {
        // The test for empty output covers a first route whose id is empty and so equals the
        // initial value of last.
        if (out.isEmpty() || c.routeId != last) {
            out += QStringLiteral("route %1").arg(q(c.routeId));
            if (!c.shortName.empty())
                out += QStringLiteral(" \"%1\"").arg(q(c.shortName));
            if (!c.longName.empty())
                out += QStringLiteral(" %1").arg(q(c.longName));
            // A count of zero marks a route without any group, since a group is created together
            // with its first trip.
            out += c.trips == 0 ? QStringLiteral(": no trips\n") : QStringLiteral("\n");
            last = c.routeId;
        }
        if (c.trips == 0)
            continue;
        QString way = QStringLiteral("  --route %1").arg(q(c.routeId));
        if (!c.direction.empty())
            way += QStringLiteral(" --direction %1").arg(q(c.direction));
        way += QStringLiteral(": %1 %2").arg(c.trips).arg(c.trips == 1 ? "trip" : "trips");
        if (!c.headsigns.empty()) {
            QStringList signs;
            for (const auto& h : c.headsigns)
                signs << q(h);
            way += QStringLiteral(" (to %1)").arg(signs.join(QStringLiteral(", ")));
        }
        if (c.longest.empty()) {
            out += way + QStringLiteral(", no stop times\n");
        } else if (c.longest.size() == 1) {
            const auto& p = c.longest.front();
            // The three strings go into one arg call, so that a percent sign and digit inside a
            // stop name are not taken for a marker.
            out += way + QStringLiteral(", %1 stops: %2 → %3, trip %4\n")
                             .arg(p.stops)
                             .arg(q(p.first), q(p.last), q(p.tripId));
        } else {
            // Tied patterns have equal stop counts, so the first one's count speaks for all.
            out += way + QStringLiteral(", %1 patterns of %2 stops; choose one:\n")
                             .arg(c.longest.size())
                             .arg(c.longest.front().stops);
            for (const auto& p : c.longest)
                out += QStringLiteral("    --trip %1: %2 → %3\n")
                           .arg(q(p.tripId), q(p.first), q(p.last));
        }
    }
    return out;
}

} // namespace gtfs
