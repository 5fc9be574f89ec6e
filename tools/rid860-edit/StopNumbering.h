#pragma once

// A stop put into a route or taken out of it with the ticket numbers and the
// fare columns kept right around it. Column t of a stop is the fare under
// ticket number t (as the display labels its cells from the first start), so
// a new ticket number moves every column from it on one place to the right.
//
// A route numbers its tickets by stop when no two stops share a number, by
// fare zone when some do; a route that issues no tickets takes a plain, empty
// stop.

#include "hy3tool/Hy3Csv.h"

#include <QString>

#include <optional>
#include <vector>

namespace edit {

enum class NewStopTicket {
    None,       // no ticket: the route issues none
    Own,        // a number of its own: every later one goes up by one
    ZoneBefore, // the number of the stop before it, in that stop's zone
    ZoneAfter,  // the number of the stop after it, in that stop's zone
};

// What a new stop after record `after` (-1: before the first) may issue, the
// usual choice first: one choice for a route by stop or without tickets and
// inside a zone, else the zone before, the zone after, a zone of its own.
std::vector<NewStopTicket> ticketChoices(const std::vector<hy3::Record>& records, int after);

// The route with an empty stop after record `after`, issuing `ticket`. A
// ticket of its own goes up to the display's 40 cells and never over a
// column already holding values; nullopt with why (in Japanese) otherwise.
// The new stop's fares are left 0 where a passenger pays one: the fares to
// it, and under its own number at the later stops. Joining a zone, it takes
// the fares of that zone's neighbouring stop.
std::optional<std::vector<hy3::Record>> withStopInserted(const std::vector<hy3::Record>& records,
                                                         int after, NewStopTicket ticket,
                                                         QString* why = nullptr);

// The route without record `row`, the numbers closed up again when no other
// stop issues its number; taking out the inserted stop gives back the route
// it was inserted in.
std::optional<std::vector<hy3::Record>> withStopRemoved(const std::vector<hy3::Record>& records,
                                                        int row, QString* why = nullptr);

} // namespace edit
