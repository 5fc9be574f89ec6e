#pragma once

// A route's fares as operators print them, the 運賃表: what a passenger pays
// from each boarding stop to each later alighting stop, a triangle. The route
// keeps them by ticket number (column t of a stop is the fare there under
// ticket number t, as the display labels its cells from the first start), so
// every boarding stop that issues one ticket number shares its fares, and one
// cell of the route is one fare for every such pair.
//
// Stops are 0-based here, in running order.

#include "Hy3Csv.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace faretable {

// The route's cell that holds the fare from `boarding` to `alighting`
// (boarding < alighting): the alighting stop's record, the column of the
// boarding stop's ticket. nullopt when the boarding stop issues no ticket
// number a column holds.
struct RouteCell {
    int stop = 0;   // the record
    int column = 0; // 1..150
    bool operator==(const RouteCell&) const = default;
};
std::optional<RouteCell> cellOf(const std::vector<hy3::Record>& route, int boarding, int alighting);

// The fare from `boarding` to `alighting`, nullopt when none is kept (see cellOf).
std::optional<qint16> fareOf(const std::vector<hy3::Record>& route, int boarding, int alighting);

// Which way a printed table runs.
enum class Orientation {
    AlightingDown, // a row per alighting stop, a column per boarding stop: the lower-left triangle
    BoardingDown,  // a row per boarding stop, a column per alighting stop: the upper-right one
};

// The stop of a table's row and column: (boarding, alighting).
inline std::pair<int, int> pairAt(Orientation o, int row, int column) {
    return o == Orientation::AlightingDown ? std::pair{column, row} : std::pair{row, column};
}

// The stops' names decoded, and each one's label with its ticket number
// ("3 港町一丁目"), as a table heads its rows and columns.
QStringList stopNames(const std::vector<hy3::Record>& route);
QString stopLabel(const hy3::Record& stop);

// The table as CSV (UTF-8, LF): a header row of the stops, then a row per
// stop headed by its label, the fares in the triangle, the other cells empty;
// a fare the route does not keep is empty too. The editor's paste reads it back.
QByteArray tableCsv(const std::vector<hy3::Record>& route, Orientation orientation);

// A triangle pasted or read back: a block of cells, either orientation, with
// or without a header row and column of names and with or without the
// diagonal (names there, or nothing), blank cells for no fare.
struct PastedTable {
    Orientation orientation = Orientation::AlightingDown;
    int stops = 0;
    // The stops' names where the block gives them (its diagonal or headings);
    // empty ones where it does not.
    QStringList names;
    // fares[b][a] for b < a: the fare, or nullopt for a blank cell.
    std::vector<std::vector<std::optional<qint16>>> fares;
};

// Reads `block` (rows of cells) as a triangle of `stops` stops (0: of as many
// as it holds, two at least); nullopt with why (in Japanese) when it is none,
// or one of another number of stops.
std::optional<PastedTable> readTriangle(const std::vector<QStringList>& block, int stops,
                                        QString* why);

// The route with the fares of `table` written into its cells, a blank cell
// as 0. A route that issues no ticket numbers first gets them by fare
// section, as the open-data import numbers them: a stop issues the number of
// the stop before it when both have the same fares to every later stop.
// nullopt with why when two boarding stops of one ticket number are given
// different fares to the same stop, or a boarding stop issues no ticket.
// A route with nothing in it yet (no name, no number) becomes the table's
// stops, named as the table names them.
std::optional<std::vector<hy3::Record>> withTable(const std::vector<hy3::Record>& route,
                                                  const PastedTable& table, QString* why);

} // namespace faretable
