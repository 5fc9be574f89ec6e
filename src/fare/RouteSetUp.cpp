#include "fare/RouteSetUp.h"

#include "settings/OptionValues.h"

RouteState RouteSetState(RouteState state, const QString& routeText, qint16 section,
                         int recordCount, const QString& ticketDate) {
    state.RouteText = routeText;
    state.Section = section;
    state.RecordCount = static_cast<qint16>(recordCount);
    state.CurrentIndex = static_cast<qint16>(section - 1);
    state.TicketDate = ticketDate;
    return state;
}

QString RouteSetTicketDate(const OptionValues& options, QDate today) {
    if (options.isSelected(OptId::Option4_0) || options.isSelected(OptId::Option4_1))
        return today.toString(QStringLiteral("MM-dd-yyyy"));
    return options.text(OptId::Label10);
}

void RouteSetCells(FareCellsPort& cells) {
    for (int i = 1; i <= kFareCells; ++i)
        cells.setValue(i, QStringLiteral("0"));
}
