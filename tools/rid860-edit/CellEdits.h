#pragma once

// The edits of a spreadsheet over the route's grid, each made as the list of
// cells it changes so that the model takes it as one step: fill down and
// right, clear, and find and replace over the stops' names and fares.

#include "RouteModel.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace edit {

// Rows top..bottom, columns left..right of a table.
struct CellRange {
    int top = 0, left = 0, bottom = 0, right = 0;
};

struct CellPlace {
    int row = 0, column = 0;
    bool operator==(const CellPlace&) const = default;
};

// Where cell (row, column) of a table shown over the route lies in the
// route's grid; nullopt for one that holds no value of the route.
using PlaceOf = std::function<std::optional<CellPlace>(int row, int column)>;

// Each column of the range takes the value of its first row; a range of one
// row takes the row above it, as a spreadsheet fills. Over any table of the
// route (its edit texts), into the cells that hold a value of the route.
std::vector<CellEdit> filledDown(const QAbstractItemModel& table, const PlaceOf& placeOf,
                                 const CellRange& range);
// Each row takes its first column's value; one column takes the column left of it.
std::vector<CellEdit> filledRight(const QAbstractItemModel& table, const PlaceOf& placeOf,
                                  const CellRange& range);
// Names emptied, numbers 0.
std::vector<CellEdit> cleared(const PlaceOf& placeOf, const CellRange& range);

// The same over the route's own grid.
std::vector<CellEdit> filledDown(const RouteModel& route, const CellRange& range);
std::vector<CellEdit> filledRight(const RouteModel& route, const CellRange& range);
std::vector<CellEdit> cleared(const CellRange& range);

// Where a search looks: a name holding the text, or a fare (value columns 1
// to 40) of the number the text gives (full-width digits too).
enum class FindIn { NamesAndFares, Names, Fares };

// The next cell after (row, column) that matches, in reading order (names
// then fares, stop by stop), going round past the end; backwards from it
// when `backward`. (row, column) itself comes last.
std::optional<CellPlace> findNext(const RouteModel& route, const QString& text, FindIn where,
                                  CellPlace from, bool backward = false);

// Whether the cell at `at` matches, and its text with `text` replaced.
std::optional<CellEdit> replacedAt(const RouteModel& route, const QString& text,
                                   const QString& with, FindIn where, CellPlace at);
// Every match replaced.
std::vector<CellEdit> replacedAll(const RouteModel& route, const QString& text, const QString& with,
                                  FindIn where);

} // namespace edit
