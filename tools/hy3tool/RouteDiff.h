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
        // What a passenger pays from stop fromA/fromB to stopA/stopB:
        // oldValue → newValue (oldNone, newNone where a route keeps none)
        PassengerFare,
    };
    Kind kind = Kind::Fare;
    int stopA = 0; // record in the old route, 0 for an added stop
    int stopB = 0; // record in the new route, 0 for a removed stop
    QString name;  // the stop's name (the new one when renamed)
    QString oldName;
    int column = 0;
    qint16 oldValue = 0;
    qint16 newValue = 0;
    int fromA = 0, fromB = 0; // PassengerFare: the boarding stop
    QString fromName;
    bool oldNone = false, newNone = false;
};

// Changes from records 1..countA of `a` to records 1..countB of `b`, in the
// new route's running order; stops that did not change are not listed.
std::vector<Change> DiffRoutes(const StopTable& a, int countA, const StopTable& b, int countB);

// What each passenger pays instead of the columns: for every pair of stops
// both routes have (paired as above), the fare from one to the other where
// it differs, and the stops added or removed. A route numbered by fare zone
// and the same fares numbered by stop show no change.
std::vector<Change> DiffFares(const StopTable& a, int countA, const StopTable& b, int countB);

// One line: `stop 4 "港町三丁目", ticket column 2: 210 → 220`, or for a
// passenger's fare `from stop 2 "中町" to stop 4 "港町三丁目": 210 → 220`.
QString FormatChange(const Change& c);

// change,stop_a,stop_b,name,column,old,new (UTF-8, LF), with a header row.
QByteArray ChangesCsv(const std::vector<Change>& changes);
// DiffFares' changes: change,from_a,to_a,from_b,to_b,from,to,old,new, an
// added or removed stop in to_a or to_b and to.
QByteArray FareChangesCsv(const std::vector<Change>& changes);

} // namespace review
