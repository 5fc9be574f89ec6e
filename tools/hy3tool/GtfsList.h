#pragma once

// What a GTFS(-JP) feed offers to import, route by route and direction by
// direction: so that a user picks a route from a list rather than guessing
// its id, and sees what each choice gives before taking it.

#include "GtfsFeed.h"

#include <QString>

#include <string>
#include <vector>

namespace gtfs {

struct RouteChoice {
    std::string routeId, shortName, longName;
    std::string direction;              // direction_id as the trips carry it; empty: none
    std::vector<std::string> headsigns; // the trips' trip_headsign, each once
    int trips = 0;
    // The longest stop pattern of the route in this direction, the one the
    // import takes; more than one when patterns tie (then --trip chooses).
    struct Pattern {
        std::string tripId;
        int stops = 0;
        std::string first, last; // stop names
    };
    std::vector<Pattern> longest;
};

// Every route of the feed (routes.txt order, then routes only trips name)
// with each direction its trips have. Reads trips.txt, stop_times.txt twice
// (the counts, then the longest trips' stops) and stops.txt, as streams.
// Throws Error for a malformed feed.
std::vector<RouteChoice> listFeed(Feed& feed);

// `hy3tool import-gtfs FEED --list`: a route a line, then a line per
// direction with the options that import it.
QString formatList(const std::vector<RouteChoice>& routes);

} // namespace gtfs
