#pragma once

#include <QDate>
#include <QString>

class OptionValues;

// The date a ticket carries, by the ticket-date options: the day it is drawn
// (Option4_0), the day the route was set, kept as `routeSetDate` (Option4_1),
// or the fixed text of Label10 (Option4_2).
QString TicketDate(const OptionValues& options, QDate today, const QString& routeSetDate);
