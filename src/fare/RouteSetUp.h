#pragma once

#include "fare/Ports.h"
#include "fare/RouteState.h"

#include <QDate>
#include <QString>

class OptionValues;

// What a route set leaves behind once its fare data has loaded, in one place
// for the program's route set and for every tool that puts a route on the
// display without one (the pictures of a route, the editor's display).

// The route state after loading `recordCount` stops of route `routeText`
// (as entered, leading zeros kept) from section `section`: the bus stands at
// the section's stop, and the ticket carries `ticketDate`. The driver's
// choices on the panel (late-night fares, the company) stay as they were.
RouteState RouteSetState(RouteState state, const QString& routeText, qint16 section,
                         int recordCount, const QString& ticketDate);

// The date a route set gives the ticket: the day's date under the system
// date and the route-set date choices, the fixed date's own text otherwise.
QString RouteSetTicketDate(const OptionValues& options, QDate today);

// The cells as the lamp test leaves them: every one shows 0 until the first
// stop's fares are put in.
void RouteSetCells(FareCellsPort& cells);
