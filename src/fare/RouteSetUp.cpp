/*
 * Builds the state, ticket date and zeroed cells of a finished route set, without touching the
 * stop table or loading anything.
 */
#include "fare/RouteSetUp.h"

#include "fare/TicketDate.h"
#include "settings/OptionValues.h"

RouteState RouteSetState(RouteState state, const QString& routeText, qint16 section,
                         int recordCount, const QString& ticketDate) {
    state.RouteText = routeText;
    state.Section = section;
    state.RecordCount = static_cast<qint16>(recordCount);
    // Section counts from 1 and CurrentIndex from 0: section 5 gives index 4, and currentStop() is
    // 5 again.
    state.CurrentIndex = static_cast<qint16>(section - 1);
    state.TicketDate = ticketDate;
    return state;
}

QString RouteSetTicketDate(const OptionValues& options, QDate today) {
    // The day of the route set is the one the tickets keep under Option4_1.
    return TicketDate(options, today, TicketDateText(today));
}

void RouteSetCells(FareCellsPort& cells) {
    for (int i = 1; i <= kFareCells; ++i)
        cells.setValue(i, QStringLiteral("0"));
}
