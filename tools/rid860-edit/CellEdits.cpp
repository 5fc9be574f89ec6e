/*
 * Works out which cells a fill, a clear or a replacement would change and returns them as a list,
 * leaving the route itself untouched; the caller hands the list to the model. Fills and clears
 * walk a range of the table on show and translate each cell through a PlaceOf, skipping those that
 * hold no value of the route. Searching and replacing share one list of searched columns and one
 * test for a match, so a cell that is found is also one that can be replaced.
 */
#include "CellEdits.h"

#include "companion/FareCells.h"

namespace edit {

namespace {

// The grid columns a search looks in, in reading order.
std::vector<int> searchedColumns(FindIn where) {
    // The ticket column is in no search: the list is column 0 for names, then grid columns 2 to 41
    // for fares 1 to 40. It must stay ascending, since findNext relies on that.
    std::vector<int> columns;
    if (where != FindIn::Fares)
        columns.push_back(kNameColumn);
    if (where != FindIn::Names)
        for (int c = 1; c <= kFareCells; ++c)
            columns.push_back(gridColumnOf(c));
    return columns;
}

std::optional<qint16> fareOfText(const QString& text) {
    // Any value column would do here, as they share one range check. An empty cell counts as 0
    // there, so blank text is turned away, or it would match each fare of 0.
    const CellVerdict v = checkCell(gridColumnOf(1), text);
    if (!v.value || text.trimmed().isEmpty())
        return std::nullopt;
    return v.value->number;
}

bool matches(const RouteModel& route, const QString& text, int row, int column) {
    if (text.isEmpty())
        return false;
    // Names match on a part, fares on the whole number: 100 does not find 1000. Grid column 2 is
    // value column 1, kept at index 0 of the record.
    if (column == kNameColumn)
        return route.cellText(row, column).contains(text);
    const auto fare = fareOfText(text);
    return fare && route.records()[static_cast<size_t>(row)]
                           .columns[static_cast<size_t>(valueColumnOf(column) - 1)] == *fare;
}

} // namespace

std::vector<CellEdit> filledDown(const QAbstractItemModel& table, const PlaceOf& placeOf,
                                 const CellRange& range) {
    // Rows 3 to 5 copy row 3 into 4 and 5; row 3 alone copies row 2 into 3. Row 0 alone gives
    // source -1, and the loop then makes no edits.
    const int source = range.top == range.bottom ? range.top - 1 : range.top;
    std::vector<CellEdit> edits;
    for (int c = range.left; source >= 0 && c <= range.right; ++c) {
        if (!placeOf(source, c))
            continue;
        const QString text = table.index(source, c).data(Qt::EditRole).toString();
        for (int r = source + 1; r <= range.bottom; ++r)
            if (const auto to = placeOf(r, c))
                edits.push_back({to->row, to->column, text});
    }
    return edits;
}

std::vector<CellEdit> filledRight(const QAbstractItemModel& table, const PlaceOf& placeOf,
                                  const CellRange& range) {
    // As in filledDown, turned on its side: column 4 alone copies column 3, and column 0 alone has
    // nothing to copy.
    const int source = range.left == range.right ? range.left - 1 : range.left;
    std::vector<CellEdit> edits;
    for (int r = range.top; source >= 0 && r <= range.bottom; ++r) {
        if (!placeOf(r, source))
            continue;
        const QString text = table.index(r, source).data(Qt::EditRole).toString();
        for (int c = source + 1; c <= range.right; ++c)
            if (const auto to = placeOf(r, c))
                edits.push_back({to->row, to->column, text});
    }
    return edits;
}

std::vector<CellEdit> cleared(const PlaceOf& placeOf, const CellRange& range) {
    std::vector<CellEdit> edits;
    // A ticket number is cleared to 0 too; only the name column becomes empty text.
    for (int r = range.top; r <= range.bottom; ++r)
        for (int c = range.left; c <= range.right; ++c)
            if (const auto at = placeOf(r, c))
                edits.push_back({at->row, at->column,
                                 at->column == kNameColumn ? QString() : QStringLiteral("0")});
    return edits;
}

namespace {

std::optional<CellPlace> itself(int row, int column) {
    return CellPlace{row, column};
}

} // namespace

std::vector<CellEdit> filledDown(const RouteModel& route, const CellRange& range) {
    return filledDown(route, itself, range);
}

std::vector<CellEdit> filledRight(const RouteModel& route, const CellRange& range) {
    return filledRight(route, itself, range);
}

std::vector<CellEdit> cleared(const CellRange& range) {
    return cleared(itself, range);
}

std::optional<CellPlace> findNext(const RouteModel& route, const QString& text, FindIn where,
                                  CellPlace from, bool backward) {
    const std::vector<int> columns = searchedColumns(where);
    const int width = static_cast<int>(columns.size());
    const int cells = route.rowCount() * width;
    if (cells == 0)
        return std::nullopt;
    // The place of `from` in reading order; a column not searched counts as
    // the last searched one before it.
    int at = 0;
    while (at + 1 < width && columns[static_cast<size_t>(at + 1)] <= from.column)
        ++at;
    // The clamp needs at least one row, which the return on zero cells above ensures.
    const int start = std::clamp(from.row, 0, route.rowCount() - 1) * width + at;
    for (int step = 1; step <= cells; ++step) {
        // The second `+ cells` keeps the index from going negative. With 3 stops and 41 columns,
        // going back from 0 gives -1, then 122: row 2, the last fare. Step `cells` lands on the
        // start again.
        const int i = ((backward ? start - step : start + step) % cells + cells) % cells;
        const int row = i / width;
        const int column = columns[static_cast<size_t>(i % width)];
        if (matches(route, text, row, column))
            return CellPlace{row, column};
    }
    return std::nullopt;
}

std::optional<CellEdit> replacedAt(const RouteModel& route, const QString& text,
                                   const QString& with, FindIn where, CellPlace at) {
    const std::vector<int> columns = searchedColumns(where);
    // The column test has to come before matches(): the ticket column has value column 0, which
    // would index the record at -1.
    if (at.row < 0 || at.row >= route.rowCount() ||
        std::find(columns.begin(), columns.end(), at.column) == columns.end() ||
        !matches(route, text, at.row, at.column))
        return std::nullopt;
    // In a name each occurrence of the text is replaced; a fare is replaced whole by `with`, which
    // is not checked here.
    if (at.column == kNameColumn)
        return CellEdit{at.row, at.column, route.cellText(at.row, at.column).replace(text, with)};
    return CellEdit{at.row, at.column, with};
}

std::vector<CellEdit> replacedAll(const RouteModel& route, const QString& text, const QString& with,
                                  FindIn where) {
    // Matches are all taken from the unchanged route, so replacing A with AA does not find its own
    // results again.
    std::vector<CellEdit> edits;
    for (int r = 0; r < route.rowCount(); ++r)
        for (int c : searchedColumns(where))
            if (auto e = replacedAt(route, text, with, where, {r, c}))
                edits.push_back(std::move(*e));
    return edits;
}

} // namespace edit
