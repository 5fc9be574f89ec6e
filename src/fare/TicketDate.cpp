/*
 * Checks Option4_0 before Option4_1, and with neither selected returns Label10's text as it
 * stands, without parsing it.
 */
#include "fare/TicketDate.h"

#include "fare/Ports.h"
#include "settings/OptionValues.h"

QString TicketDate(const OptionValues& options, QDate today, const QString& routeSetDate) {
    if (options.isSelected(OptId::Option4_0))
        return TicketDateText(today);
    if (options.isSelected(OptId::Option4_1))
        return routeSetDate;
    return options.text(OptId::Label10);
}
