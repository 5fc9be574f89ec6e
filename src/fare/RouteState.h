#pragma once

#include <QString>

#include <limits>

// Where the bus is on the loaded route; one record for the whole program.
struct RouteState {
    QString RouteText;  // as entered, leading zeros kept (up to 5 digits)
    qint16 Section = 0; // 1..300 once a route was set
    qint16 CurrentIndex = 0;
    qint16 RecordCount = 0;
    QString TicketDate; // MM-DD-YYYY or the fixed date, at the last good route set
    // What the driver chose on the panel for the fares and the ticket.
    bool LateNight = false; // "深夜料金": fares shown doubled
    qint16 Company = -1;    // the company list's selection, -1 for none

    // StopTable entry of the current stop.
    int currentStop() const { return CurrentIndex + 1; }
};

// The numeric value of a text of digits, as route and section texts are read:
// "00012" is 12, an empty text 0; reading stops at the first other character
// and the value is capped at the largest 32-bit number.
inline qint32 DigitsValue(const QString& text) {
    qint64 v = 0;
    for (QChar c : text.trimmed()) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        v = v * 10 + (c.unicode() - '0');
        if (v > std::numeric_limits<qint32>::max())
            return std::numeric_limits<qint32>::max();
    }
    return static_cast<qint32>(v);
}
