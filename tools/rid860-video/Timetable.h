#pragma once

// A trip's times from a GTFS feed, for the gaps between the stops of a
// recorded trip: each stop's departure, in running order.

#include <QString>

#include <optional>
#include <vector>

// The departures of trip `tripId` of the feed at `feedPath` (a zip file or
// its folder), in seconds after the first stop's, in stop_sequence order
// (the arrival where a stop gives no departure); the reason when the feed or
// the trip cannot be read or a stop has no time.
std::optional<QString> ReadTripDepartures(const QString& feedPath, const QString& tripId,
                                          std::vector<qint64>& seconds);
