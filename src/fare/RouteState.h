#pragma once

#include <QString>

// Where the bus is on the loaded route; one record for the whole program.
struct RouteState {
    QString RouteText;  // as entered, leading zeros kept (up to 5 digits)
    qint16 Section = 0; // 1..300 once a route was set
    qint16 CurrentIndex = 0;
    qint16 RecordCount = 0;
    QString TicketDate; // MM-DD-YYYY or the fixed date, at the last good route set

    // StopTable entry of the current stop.
    int currentStop() const { return CurrentIndex + 1; }
};
