/*
 * Turns one trip of a GTFS feed into the seconds from its first stop to each of its stops. The
 * rows of stop_times.txt are read one by one, those of the wanted trip are kept with their
 * sequence number, and the sorted result is made relative to the first. Problems come back as
 * text, whether found here or thrown by the feed reader.
 */
#include "Timetable.h"

#include "hy3tool/GtfsFeed.h"

#include <algorithm>
#include <utility>

namespace {

// "H:MM:SS" or "HH:MM:SS", the hours past 24 for a trip after midnight.
std::optional<qint64> secondsOf(std::string_view t) {
    long long h = 0, m = 0, s = 0;
    const size_t a = t.find(':');
    // Without a first colon `b` becomes npos too, so the single test below covers both.
    const size_t b = a == std::string_view::npos ? a : t.find(':', a + 1);
    if (b == std::string_view::npos || !gtfs::parseInt(t.substr(0, a), h) ||
        !gtfs::parseInt(t.substr(a + 1, b - a - 1), m) || !gtfs::parseInt(t.substr(b + 1), s) ||
        h < 0 || m < 0 || m > 59 || s < 0 || s > 59)
        return std::nullopt;
    // 25:10:05 gives 90605, so times after midnight keep growing and need no day change.
    return h * 3600 + m * 60 + s;
}

} // namespace

// An empty optional means success; `seconds` is replaced only then and keeps its old content on an
// error.
std::optional<QString> ReadTripDepartures(const QString& feedPath, const QString& tripId,
                                          std::vector<qint64>& seconds) {
    try {
        auto feed = gtfs::Feed::open(feedPath.toStdString());
        auto file = feed->file("stop_times.txt");
        if (!file)
            return QStringLiteral("the feed has no stop_times.txt");
        gtfs::CsvReader csv("stop_times.txt", std::move(file));
        const int trip = csv.requireColumn("trip_id");
        const int sequence = csv.requireColumn("stop_sequence");
        const int departure = csv.column("departure_time");
        const int arrival = csv.column("arrival_time");
        const std::string wanted = tripId.toStdString();
        std::vector<std::pair<long long, qint64>> stops;
        while (csv.next()) {
            if (csv.field(trip) != wanted)
                continue;
            long long n = 0;
            if (!gtfs::parseInt(csv.field(sequence), n))
                csv.fail("the stop_sequence is not a number");
            std::string_view when = csv.field(departure);
            if (when.empty())
                when = csv.field(arrival);
            const auto at = secondsOf(when);
            // `*at` is read below without another check, so this relies on fail() not returning.
            if (!at)
                csv.fail("the trip's stop has no time (a stop between timed ones "
                         "is not timed here)");
            stops.emplace_back(n, *at);
        }
        if (stops.empty())
            return QStringLiteral("the feed has no trip %1").arg(tripId);
        // Rows may stand in any order in the file; the number, compared as a number, puts stop 10
        // after stop 9.
        std::sort(stops.begin(), stops.end());
        seconds.clear();
        // Departures at 08:15:00 and 08:17:30 become 0 and 150.
        for (const auto& s : stops)
            seconds.push_back(s.second - stops.front().second);
        return std::nullopt;
    } catch (const gtfs::Error& e) {
        return QString::fromUtf8(e.what());
    }
}
