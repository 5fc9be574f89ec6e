#pragma once

// A feed's trips as its stop times give them, for the import and for the
// list of what a feed holds: read as streams, each trip counting all its
// stop times but holding only the first ones asked for.

#include "GtfsFeed.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gtfs {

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
    std::vector<StopTime> stopTimes; // the first ones by stop_sequence, at most the number kept
    size_t total = 0;                // every stop time of the trip in the feed
};

// Fills each trip's stop times, sorted by stop_sequence. Only the first `keep`
// of a trip are held, so that a trip of millions of rows costs no memory; each
// trip counts them all. Throws Error for a malformed stop_times.txt.
void readStopTimes(Feed& feed, std::vector<Trip>& trips, size_t keep);

// stops.txt by stop_id, the names trimmed; throws Error for a malformed one.
StringMap<Stop> readStops(Feed& feed);

} // namespace gtfs
