/*
 * Carries fares between a route's records and a triangular table with one cell for each pair of
 * stops. The records hold no pairs: the fare from b to a stands in the record of a, in the column
 * of the ticket issued at b, so stops sharing a ticket share their fares. cellOf holds that rule,
 * and both fareOf (for tableCsv) and withTable go through it. A pasted block goes through
 * readTriangle, which works out its layout, and then withTable, which puts it into a copy of the
 * route. Stop indexes count from 0, while tickets and the positions in messages count from 1. The
 * two reading steps return nothing on failure and put the reason in `why` if it is given.
 */
#include "FareTable.h"

#include "companion/Cp932.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace faretable {

namespace {

using Records = std::vector<hy3::Record>;

// A quote inside a quoted field is doubled: a"b is written as "a""b".
QString csvField(const QString& s) {
    for (QChar c : s)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return s;
}

enum class Kind { Blank, Number, Text };

// value means something for a Number only; text is the normalized form for a Number and the
// trimmed original for a Text.
struct Cell {
    Kind kind = Kind::Blank;
    qint16 value = 0;
    QString text;
};

// A fare as a spreadsheet may show it: full- or half-width digits, a
// thousands comma, a yen sign or 円.
Cell classify(const QString& raw) {
    // KC makes full-width digits and commas plain, so １,２３０円 is read as 1230.
    QString s = raw.normalized(QString::NormalizationForm_KC).trimmed();
    if (s.isEmpty())
        return {};
    QString digits = s;
    digits.remove(u',');
    digits.remove(u'¥');
    digits.remove(u'￥');
    if (digits.endsWith(u'円'))
        digits.chop(1);
    digits = digits.trimmed();
    bool ok = false;
    const long long v = digits.toLongLong(&ok);
    // A number that does not fit a record's 16-bit column, such as 40000, becomes a Text, and
    // readTriangle then refuses it by its place if it stands among the fares.
    if (ok && v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max())
        return {Kind::Number, static_cast<qint16>(v), s};
    // A name, as it was written (full-width brackets stay full-width).
    return {Kind::Text, 0, raw.trimmed()};
}

using Matrix = std::vector<std::vector<Cell>>;

// The widest row, not counting blank cells at its end, so that empty columns copied along do not
// make the table larger.
int width(const Matrix& m) {
    size_t w = 0;
    for (const auto& row : m) {
        size_t n = row.size();
        while (n > 0 && row[n - 1].kind == Kind::Blank)
            --n;
        w = std::max(w, n);
    }
    return static_cast<int>(w);
}

// Rows may differ in length; a cell outside the block reads as blank, which lets the callers loop
// over the full rectangle.
const Cell& at(const Matrix& m, int r, int c) {
    static const Cell blank;
    if (r < 0 || r >= static_cast<int>(m.size()) || c < 0 ||
        c >= static_cast<int>(m[static_cast<size_t>(r)].size()))
        return blank;
    return m[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

// A row or column of names heads the table: two names or more and no number.
bool isHeading(const Matrix& m, bool row) {
    // One name is not enough: a table with the stops' names on its diagonal may have a first row
    // of just one name and blanks, and that row must stay in the table.
    int texts = 0;
    const int n = row ? width(m) : static_cast<int>(m.size());
    for (int i = 0; i < n; ++i) {
        const Cell& c = row ? at(m, 0, i) : at(m, i, 0);
        if (c.kind == Kind::Number)
            return false;
        texts += c.kind == Kind::Text;
    }
    return texts >= 2;
}

QString place(int row, int column) {
    return QStringLiteral("%1行%2列").arg(row + 1).arg(column + 1);
}

// The fares by ticket number that boarding stops b of ticket t give at stop a.
struct Given {
    qint16 value;
    int boarding;
};

} // namespace

// If stop 3 issues ticket 2, the fare from there to stop 5 is column 2 of record 5. A ticket
// outside 1 to kColumns has no column, so boarding there has no fare.
std::optional<RouteCell> cellOf(const Records& route, int boarding, int alighting) {
    const int n = static_cast<int>(route.size());
    if (boarding < 0 || alighting <= boarding || alighting >= n)
        return std::nullopt;
    const int t = route[static_cast<size_t>(boarding)].ticket;
    if (t < 1 || t > hy3::kColumns)
        return std::nullopt;
    return RouteCell{alighting, t};
}

std::optional<qint16> fareOf(const Records& route, int boarding, int alighting) {
    const auto cell = cellOf(route, boarding, alighting);
    if (!cell)
        return std::nullopt;
    // Tickets count from 1, the columns array from 0.
    return route[static_cast<size_t>(cell->stop)].columns[static_cast<size_t>(cell->column - 1)];
}

QStringList stopNames(const Records& route) {
    QStringList names;
    for (const hy3::Record& r : route)
        names << Cp932::decodeLenient(r.name);
    return names;
}

QString stopLabel(const hy3::Record& stop) {
    const QString name = Cp932::decodeLenient(stop.name);
    return stop.ticket > 0 ? QStringLiteral("%1 %2").arg(stop.ticket).arg(name) : name;
}

QByteArray tableCsv(const Records& route, Orientation orientation) {
    const int n = static_cast<int>(route.size());
    QString out = orientation == Orientation::AlightingDown ? QStringLiteral("降車＼乗車")
                                                            : QStringLiteral("乗車＼降車");
    for (const hy3::Record& r : route)
        out += u',' + csvField(stopLabel(r));
    out += u'\n';
    for (int row = 0; row < n; ++row) {
        out += csvField(stopLabel(route[static_cast<size_t>(row)]));
        for (int column = 0; column < n; ++column) {
            out += u',';
            // Where the alighting stop does not come after the boarding one, fareOf gives nothing,
            // so that half of the square and the diagonal stay empty. A fare of 0 is written as 0.
            const auto [b, a] = pairAt(orientation, row, column);
            if (const auto fare = fareOf(route, b, a))
                out += QString::number(*fare);
        }
        out += u'\n';
    }
    return out.toUtf8();
}

// Takes off the headings, finds the side of the diagonal the fares are on and whether the diagonal
// itself is part of the block, and from these maps each cell to a pair of stops. With `stops` of 0
// or less a table of any size is taken; otherwise its size must match.
std::optional<PastedTable> readTriangle(const std::vector<QStringList>& block, int stops,
                                        QString* why) {
    const auto refuse = [why](const QString& reason) -> std::optional<PastedTable> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    Matrix m;
    for (const QStringList& row : block) {
        std::vector<Cell> cells;
        for (const QString& c : row)
            cells.push_back(classify(c));
        m.push_back(std::move(cells));
    }
    // The number of rows decides the number of stops below, so blank rows at the end must go
    // first. Rows without cells go too.
    while (!m.empty() && std::all_of(m.back().begin(), m.back().end(),
                                     [](const Cell& c) { return c.kind == Kind::Blank; }))
        m.pop_back();
    // Where the block's first cell stood, so that what is said points at the
    // cell the user pasted.
    int top = 0, left = 0;
    std::vector<Cell> headingRow, headingColumn;
    if (!m.empty() && isHeading(m, true)) {
        headingRow = m.front();
        m.erase(m.begin());
        top = 1;
    }
    // Tested after the heading row is gone, so the corner cell cannot count as one of the column's
    // names.
    if (!m.empty() && isHeading(m, false)) {
        for (auto& row : m) {
            headingColumn.push_back(row.empty() ? Cell{} : row.front());
            if (!row.empty())
                row.erase(row.begin());
        }
        left = 1;
        // The corner over the heading column heads nothing.
        if (!headingRow.empty())
            headingRow.erase(headingRow.begin());
    }
    const int rows = static_cast<int>(m.size());
    const int cols = width(m);
    // A cell with c == r belongs to neither side. Fares there mean that the block starts at the
    // second stop on one side, since no stop has a fare to itself.
    bool below = false, above = false, onDiagonal = false;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (at(m, r, c).kind == Kind::Number) {
                below |= c < r;
                above |= c > r;
                onDiagonal |= c == r;
            }
    if (!below && !above && !onDiagonal)
        return refuse(QStringLiteral("貼り付けた表に運賃がありません"));
    if (below && above)
        return refuse(
            QStringLiteral("三角形の運賃表ではありません（対角線の両側に運賃があります）"));
    PastedTable t;
    // Fares on the diagonal alone, as in a table of two stops with one fare, also come out as
    // AlightingDown.
    t.orientation = above ? Orientation::BoardingDown : Orientation::AlightingDown;
    // With the diagonal the stops' own cells are there (names, or nothing);
    // without it the first row or column already holds the second stop.
    const int withDiagonal = std::max(rows, cols);
    // Of a size of its own, a diagonal holding no fare is one of names or nothing.
    const bool diagonal = !onDiagonal && (withDiagonal == stops || stops <= 0);
    // The larger side counts, because one may be short: three stops with boarding down and a blank
    // diagonal lose their empty last row above, leaving 2 rows and 3 columns. Without the
    // diagonal, rows of 150 and 200, 180 make a 2 by 2 block and so three stops.
    t.stops = diagonal ? withDiagonal : std::max(rows, cols) + 1;
    if (stops <= 0 && t.stops < 2)
        return refuse(QStringLiteral("運賃表には停留所が二つ以上要ります"));
    if (stops > 0 && t.stops != stops)
        return refuse(QStringLiteral("貼り付けた運賃表は停留所%1、この路線は停留所%2です")
                          .arg(t.stops)
                          .arg(stops));
    stops = t.stops;
    // Indexed by boarding, then alighting stop. An empty optional is a cell with no fare in it,
    // kept apart from a fare of 0.
    t.fares.assign(static_cast<size_t>(stops),
                   std::vector<std::optional<qint16>>(static_cast<size_t>(stops), std::nullopt));
    const int shift = diagonal ? 0 : 1;
    // The names: on the diagonal, or heading the rows and the columns.
    t.names = QStringList(stops, QString());
    const bool down = t.orientation == Orientation::AlightingDown;
    // The first name found for a stop stays: the diagonal comes before the heading row, and that
    // before the heading column.
    const auto name = [&](int stop, const Cell& c) {
        if (c.kind == Kind::Text && stop >= 0 && stop < stops && t.names[stop].isEmpty())
            t.names[stop] = c.text;
    };
    if (diagonal)
        for (int i = 0; i < rows; ++i)
            name(i, at(m, i, i));
    // Without the diagonal, the boarding side starts at the first stop and the alighting side at
    // the second. With alighting down, the first column's heading names stop 0 and the first row's
    // heading stop 1.
    for (size_t c = 0; c < headingRow.size(); ++c)
        name(static_cast<int>(c) + (down ? 0 : shift), headingRow[c]);
    for (size_t r = 0; r < headingColumn.size(); ++r)
        name(static_cast<int>(r) + (down ? shift : 0), headingColumn[r]);
    // The editor's own CSV heads each stop with its ticket number.
    static const QRegularExpression numbered(QStringLiteral("^[0-9]+ (.+)$"));
    // The numbers are taken off only if all names found have one; with "1 駅前" next to "市役所前" the
    // digits are taken as part of the name and stay.
    const bool allNumbered = std::all_of(t.names.begin(), t.names.end(), [](const QString& n) {
        return n.isEmpty() || numbered.match(n).hasMatch();
    });
    if (allNumbered)
        for (QString& n : t.names)
            if (!n.isEmpty())
                n = numbered.match(n).captured(1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const Cell& cell = at(m, r, c);
            if (cell.kind == Kind::Blank)
                continue;
            // The stops' own cells may hold their names.
            if (diagonal && r == c)
                continue;
            // top and left count the headings taken off: with both, the cell at r = 1, c = 0 is
            // reported as 3行2列, where it stood in the pasted block.
            if (cell.kind == Kind::Text)
                return refuse(QStringLiteral("%1の「%2」は運賃ではありません")
                                  .arg(place(r + top, c + left), cell.text));
            // In the example of 150 over 200, 180 with alighting down, shift is 1: 150 is the fare
            // from stop 0 to 1, 200 from 0 to 2 and 180 from 1 to 2.
            const auto [b, a] = t.orientation == Orientation::AlightingDown
                                    ? std::pair{c, r + shift}
                                    : std::pair{r, c + shift};
            t.fares[static_cast<size_t>(b)][static_cast<size_t>(a)] = cell.value;
        }
    return t;
}

std::optional<Records> withTable(const Records& route, const PastedTable& table, QString* why) {
    const auto refuse = [why](const QString& reason) -> std::optional<Records> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // A route without records, or with untouched ones only, takes its size and names from the
    // table. Any other route must have the table's number of stops and keeps its own names.
    const bool blank = std::all_of(route.begin(), route.end(),
                                   [](const hy3::Record& r) { return r == hy3::Record{}; });
    if (static_cast<int>(route.size()) != table.stops && !blank)
        return refuse(QStringLiteral("運賃表の停留所の数が路線と違います"));
    Records out = route;
    if (blank) {
        if (table.stops > hy3::kMaxRecords)
            return refuse(QStringLiteral("停留所は%1までです").arg(hy3::kMaxRecords));
        out.assign(static_cast<size_t>(table.stops), hy3::Record{});
        for (int k = 0; k < table.stops && k < table.names.size(); ++k) {
            const auto bytes = Cp932::encode(table.names[k]);
            if (!bytes || bytes->size() > 0xFFFF)
                return refuse(
                    QStringLiteral("停留所%1の名前「%2」はシフトJIS（コードページ932）で書けません")
                        .arg(k + 1)
                        .arg(table.names[k]));
            out[static_cast<size_t>(k)].name = *bytes;
        }
    }
    const int n = static_cast<int>(out.size());
    // A cell left blank in the table counts as a fare of 0, both when tickets are compared and
    // when fares are written.
    const auto fare = [&](int b, int a) {
        return table.fares[static_cast<size_t>(b)][static_cast<size_t>(a)].value_or(0);
    };
    const bool numbered =
        std::any_of(route.begin(), route.end(), [](const hy3::Record& r) { return r.ticket > 0; });
    // A stop shares the ticket of the one before it when both have the same fares to all stops
    // after it. With 200 and 250 from stops 0 and 1 to stops 2 and 3, both get ticket 1; with 180
    // from stop 2 to 3, stop 2 gets ticket 2. The last stop has nothing to compare and repeats the
    // ticket before it.
    if (!numbered && n > 0) {
        out[0].ticket = 1;
        for (int k = 1; k < n; ++k) {
            bool same = true;
            for (int j = k + 1; same && j < n; ++j)
                same = fare(k - 1, j) == fare(k, j);
            out[static_cast<size_t>(k)].ticket =
                static_cast<qint16>(out[static_cast<size_t>(k - 1)].ticket + (same ? 0 : 1));
        }
        // The numbers never go down along the route, so the last one is the highest.
        if (out.back().ticket > hy3::kColumns)
            return refuse(QStringLiteral("整理券番号が%1を越えます").arg(hy3::kColumns));
    }
    // Each cell of the route from the first boarding stop that gives it; a
    // later stop of the same ticket must give the same.
    std::vector<std::vector<int>> from(static_cast<size_t>(n),
                                       std::vector<int>(hy3::kColumns + 1, -1));
    // b runs upwards, so the first stop to reach a cell is the earliest with that ticket. Two
    // stops with ticket 1 and fares of 150 and 160 to the same stop need one cell for both and are
    // refused.
    for (int a = 1; a < n; ++a)
        for (int b = 0; b < a; ++b) {
            const auto cell = cellOf(out, b, a);
            if (!cell) {
                // A blank cell is no conflict at a stop without a ticket, but a written fare is,
                // even 0, because no column could hold it.
                if (table.fares[static_cast<size_t>(b)][static_cast<size_t>(a)])
                    return refuse(
                        QStringLiteral(
                            "停留所%1は整理券を発行しないので、そこからの運賃を置けません")
                            .arg(b + 1));
                continue;
            }
            // Only columns of tickets issued before stop a are written; the others keep what the
            // route had in them.
            qint16& v = out[static_cast<size_t>(a)].columns[static_cast<size_t>(cell->column - 1)];
            int& first = from[static_cast<size_t>(a)][static_cast<size_t>(cell->column)];
            if (first < 0) {
                first = b;
                v = fare(b, a);
            } else if (v != fare(b, a)) {
                return refuse(
                    QStringLiteral(
                        "停留所%1と%2は同じ整理券%3なのに、停留所%4までの運賃が違います（%5と%6）")
                        .arg(first + 1)
                        .arg(b + 1)
                        .arg(cell->column)
                        .arg(a + 1)
                        .arg(v)
                        .arg(fare(b, a)));
            }
        }
    return out;
}

} // namespace faretable
