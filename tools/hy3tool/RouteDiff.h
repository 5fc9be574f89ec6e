#pragma once

// What changed between two versions of a route's fare data, for a fare
// revision day: stops added, removed or renamed, ticket numbers, values.
//
// Stops are paired by name, in running order (the longest run of names both
// versions share); between two such pairs, stops left over on both sides are
// taken as renamed one for one and the rest as added or removed.

#include "fare/StopTable.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace review {

struct Change {
    enum class Kind {
        Added,   // stopB, name
        Removed, // stopA, name
        Renamed, // stopA, stopB, oldName → name
        Ticket,  // the ticket number: oldValue → newValue
        Fare,    // column 1..40: oldValue → newValue
        Column,  // column 41..150 (sound and information columns)
    };
    Kind kind = Kind::Fare;
    int stopA = 0; // record in the old route, 0 for an added stop
    int stopB = 0; // record in the new route, 0 for a removed stop
    QString name;  // the stop's name (the new one when renamed)
    QString oldName;
    int column = 0;
    qint16 oldValue = 0;
    qint16 newValue = 0;
};

// Changes from records 1..countA of `a` to records 1..countB of `b`, in the
// new route's running order; stops that did not change are not listed.
std::vector<Change> DiffRoutes(const StopTable& a, int countA, const StopTable& b, int countB);

// One line: `stop 4 "港町三丁目", ticket column 2: 210 → 220`.
QString FormatChange(const Change& c);

// change,stop_a,stop_b,name,column,old,new (UTF-8, LF), with a header row.
QByteArray ChangesCsv(const std::vector<Change>& changes);

} // namespace review
