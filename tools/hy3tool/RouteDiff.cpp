/*
 * Compares two versions of a route and words the differences as text lines or CSV. Stops are first
 * paired by equal names; the stretches between pairs go to gap, which turns the leftovers into
 * renames, removals and additions. DiffRoutes then compares paired stops value by value, while
 * DiffFares keeps only the pairing and compares the fare between each boarding stop and each later
 * stop. Both return Change lists, whose kind tells the formatting functions which fields count.
 * Stop numbers start at 1, and 0 stands for no stop.
 */
#include "RouteDiff.h"

#include "companion/ControlText.h"

#include "fare/FarePresentation.h"

#include <algorithm>
#include <optional>

namespace review {

namespace {

using Kind = Change::Kind;

// Pairs (a, b) of records with equal names, rising in both, as many as there can be.
std::vector<std::pair<int, int>> commonNames(const StopTable& a, int na, const StopTable& b,
                                             int nb) {
    // len[i][j]: the longest common run of names of a[i..na] and b[j..nb].
    const int w = nb + 2;
    // Row na + 1 and column nb + 1 stay zero, so the fill can look one past the last stop without
    // a bounds test. Row 0 and column 0 go unused, as records start at 1. With 301 stops on each
    // side this is 303 * 303 = 91809 ints.
    std::vector<int> len(static_cast<size_t>((na + 2) * w), 0);
    auto at = [&](int i, int j) -> int& { return len[static_cast<size_t>(i * w + j)]; };
    // Filled from the end, because each cell is built from the cells after it. The walk below
    // needs the finished table.
    for (int i = na; i >= 1; --i)
        for (int j = nb; j >= 1; --j)
            at(i, j) = a[i].Name == b[j].Name ? at(i + 1, j + 1) + 1
                                              : std::max(at(i + 1, j), at(i, j + 1));
    std::vector<std::pair<int, int>> pairs;
    int i = 1, j = 1;
    // Walks forward along a longest run. With names A B C against A C, A pairs with A; then B
    // meets C, at(3, 2) = 1 beats at(2, 3) = 0, so B is passed over and C pairs with C.
    while (i <= na && j <= nb) {
        if (a[i].Name == b[j].Name) {
            pairs.emplace_back(i++, j++);
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            // A tie also ends here, so the old stop is passed over first. For A B against B A this
            // pairs the two Bs, and A is then reported as removed and added.
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

// Appends one change for each differing value, the ticket number first and then the columns in
// rising order. An equal stop appends nothing.
void compareStop(const StopEntry& x, int ia, const StopEntry& y, int ib, std::vector<Change>& out) {
    Change base;
    base.stopA = ia;
    base.stopB = ib;
    base.name = y.Name;
    if (x.TicketNumber != y.TicketNumber) {
        Change c = base;
        c.kind = Kind::Ticket;
        c.oldValue = x.TicketNumber;
        c.newValue = y.TicketNumber;
        out.push_back(c);
    }
    for (int col = 1; col <= StopTable::kColumns; ++col) {
        if (x.column(col) == y.column(col))
            continue;
        Change c = base;
        // Columns up to kCells have a fare cell on the display. With 40 cells, column 40 gives a
        // Fare change and column 41 a Column change.
        c.kind = col <= FarePresentation::kCells ? Kind::Fare : Kind::Column;
        c.column = col;
        c.oldValue = x.column(col);
        c.newValue = y.column(col);
        out.push_back(c);
    }
}

// The stops between two pairs: leftovers on both sides are renamed one for one.
void gap(const StopTable& a, int a0, int a1, const StopTable& b, int b0, int b1,
         std::vector<Change>& out) {
    // The ranges leave out their ends a1 and b1. For old stops 3, 4, 5 (a1 = 6) against new stops
    // 3, 4 (b1 = 5), renamed is min(3, 2) = 2: stops 3 and 4 are renamed and old stop 5 is
    // removed. An empty side gives 0 renames.
    const int renamed = std::min(a1 - a0, b1 - b0);
    for (int k = 0; k < renamed; ++k) {
        Change c;
        c.kind = Kind::Renamed;
        c.stopA = a0 + k;
        c.stopB = b0 + k;
        c.name = b[c.stopB].Name;
        c.oldName = a[c.stopA].Name;
        out.push_back(c);
        // A renamed stop may have new values too, so it is compared like a pair with equal names.
        compareStop(a[c.stopA], c.stopA, b[c.stopB], c.stopB, out);
    }
    // At most one of the two loops from here on does anything, since the renames have used up the
    // shorter side.
    for (int i = a0 + renamed; i < a1; ++i) {
        Change c;
        c.kind = Kind::Removed;
        c.stopA = i;
        c.name = a[i].Name;
        out.push_back(c);
    }
    for (int j = b0 + renamed; j < b1; ++j) {
        Change c;
        c.kind = Kind::Added;
        c.stopB = j;
        c.name = b[j].Name;
        out.push_back(c);
    }
}

// A comma, quote or line break would end the field or the row, so such a field is quoted and its
// quotes are doubled: A"B becomes "A""B". Other text is returned as it is.
QString csvField(const QString& s) {
    for (QChar ch : s)
        if (ch == u',' || ch == u'"' || ch == u'\r' || ch == u'\n')
            return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return s;
}

// Fare and PassengerFare share a word without clashing, as DiffRoutes makes only the first and
// DiffFares only the second. The switch has no default, so a compiler can warn about a kind added
// later.
QString kindWord(Kind k) {
    switch (k) {
    case Kind::Added:
        return QStringLiteral("added");
    case Kind::Removed:
        return QStringLiteral("removed");
    case Kind::Renamed:
        return QStringLiteral("renamed");
    case Kind::Ticket:
        return QStringLiteral("ticket");
    case Kind::Fare:
        return QStringLiteral("fare");
    case Kind::Column:
        return QStringLiteral("column");
    case Kind::PassengerFare:
        return QStringLiteral("fare");
    }
    return {};
}

} // namespace

std::vector<Change> DiffRoutes(const StopTable& a, int countA, const StopTable& b, int countB) {
    // A larger count would index past the table, and a negative one is taken as an empty route.
    countA = std::clamp(countA, 0, StopTable::kMaxEntries);
    countB = std::clamp(countB, 0, StopTable::kMaxEntries);
    std::vector<Change> out;
    // ia and ib are the first stops not yet reported on each side. A pair (4, 5) first settles old
    // stops ia..3 and new stops ib..4, then leaves ia = 5 and ib = 6.
    int ia = 1, ib = 1;
    for (const auto& [pa, pb] : commonNames(a, countA, b, countB)) {
        gap(a, ia, pa, b, ib, pb, out);
        compareStop(a[pa], pa, b[pb], pb, out);
        ia = pa + 1;
        ib = pb + 1;
    }
    // The stops after the last pair, or both whole routes when they share no name. The ends are
    // count + 1 because gap stops short of them.
    gap(a, ia, countA + 1, b, ib, countB + 1, out);
    return out;
}

namespace {

// The fare from stop `from` to stop `to` (from < to), or nullopt when none
// is kept: `from` issues no ticket number that a column holds.
std::optional<qint16> passengerFare(const StopTable& t, int from, int to) {
    // The ticket taken at the boarding stop names the column to read at the alighting stop: with
    // ticket 3 issued at stop 2, the fare to stop 5 is column 3 of record 5. A stored 0 comes back
    // as 0, not as nullopt.
    const int ticket = t[from].TicketNumber;
    if (ticket < 1 || ticket > StopTable::kColumns)
        return std::nullopt;
    return t[to].column(ticket);
}

} // namespace

// Each paired stop is compared with all the paired stops before it, so n pairs cost n(n - 1)/2
// comparisons. Renumbered tickets matter only where they lead to another amount.
std::vector<Change> DiffFares(const StopTable& a, int countA, const StopTable& b, int countB) {
    countA = std::clamp(countA, 0, StopTable::kMaxEntries);
    countB = std::clamp(countB, 0, StopTable::kMaxEntries);
    // The stops of both, paired as DiffRoutes pairs them; a renamed stop is
    // the same stop to its passengers.
    std::vector<Change> stops, out;
    int ia = 1, ib = 1;
    std::vector<std::pair<int, int>> paired;
    for (const auto& [pa, pb] : commonNames(a, countA, b, countB)) {
        gap(a, ia, pa, b, ib, pb, stops);
        paired.emplace_back(pa, pb);
        ia = pa + 1;
        ib = pb + 1;
    }
    gap(a, ia, countA + 1, b, ib, countB + 1, stops);
    // gap also lists ticket and column changes of renamed stops. They are dropped, because the
    // fare comparison below shows what they amount to.
    for (const Change& c : stops) {
        if (c.kind == Kind::Renamed)
            paired.emplace_back(c.stopA, c.stopB);
        else if (c.kind == Kind::Added || c.kind == Kind::Removed)
            out.push_back(c);
    }
    // The renamed pairs were appended after the named ones, so sorting restores running order.
    // Pairs never cross, so the new route's numbers rise with the old ones, and i < j means
    // boarding before alighting in both routes.
    std::sort(paired.begin(), paired.end());
    for (size_t j = 0; j < paired.size(); ++j)
        for (size_t i = 0; i < j; ++i) {
            const auto [fromA, fromB] = paired[i];
            const auto [toA, toB] = paired[j];
            const auto was = passengerFare(a, fromA, toA);
            const auto is = passengerFare(b, fromB, toB);
            // Two missing fares are equal, but a missing fare and a stored 0 are not. Both end up
            // as the value 0 in the change, so oldNone and newNone carry the difference.
            if (was == is)
                continue;
            Change c;
            c.kind = Kind::PassengerFare;
            c.stopA = toA;
            c.stopB = toB;
            c.name = b[toB].Name;
            c.fromA = fromA;
            c.fromB = fromB;
            c.fromName = b[fromB].Name;
            c.oldValue = was.value_or(0);
            c.newValue = is.value_or(0);
            c.oldNone = !was;
            c.newNone = !is;
            out.push_back(c);
        }
    // In the new route's running order: by alighting stop, then boarding stop.
    std::stable_sort(out.begin(), out.end(), [](const Change& x, const Change& y) {
        // A removed stop has no new number and sorts by its old one. Added and removed stops have
        // fromB 0, which puts them ahead of the fares to a stop of the same number.
        const auto key = [](const Change& c) {
            return std::pair{c.stopB > 0 ? c.stopB : c.stopA, c.fromB};
        };
        return key(x) < key(y);
    });
    return out;
}

QString FormatChange(const Change& c) {
    const QString arrow = QStringLiteral(" → ");
    if (c.kind == Kind::PassengerFare) {
        const auto fare = [](qint16 v, bool none) {
            return none ? QStringLiteral("none") : QString::number(v);
        };
        // The old number is added only where it differs: "from stop 2" for a stop that kept its
        // place, "from stop 3 (old 2)" once another was put in before it.
        QString s = QStringLiteral("from stop %1").arg(c.fromB);
        if (c.fromA != c.fromB)
            s += QStringLiteral(" (old %1)").arg(c.fromA);
        s += QStringLiteral(" \"%1\" to stop %2").arg(c.fromName).arg(c.stopB);
        if (c.stopA != c.stopB)
            s += QStringLiteral(" (old %1)").arg(c.stopA);
        return s + QStringLiteral(" \"%1\": %2").arg(c.name, fare(c.oldValue, c.oldNone)) + arrow +
               fare(c.newValue, c.newNone);
    }
    // A removed stop has stopB 0, so its line is built from the old number and returns before
    // stopB is used.
    if (c.kind == Kind::Removed)
        return QStringLiteral("old stop %1 \"%2\": removed").arg(c.stopA).arg(ShowControls(c.name));
    QString s = QStringLiteral("stop %1").arg(c.stopB);
    if (c.kind != Kind::Added && c.stopA != c.stopB)
        s += QStringLiteral(" (old %1)").arg(c.stopA);
    s += QStringLiteral(" \"%1\"").arg(ShowControls(c.name));
    switch (c.kind) {
    case Kind::Added:
        return s + QStringLiteral(": added");
    case Kind::Renamed:
        return s + QStringLiteral(": renamed from \"%1\"").arg(ShowControls(c.oldName));
    case Kind::Ticket:
        return s + QStringLiteral(": ticket number %1").arg(c.oldValue) + arrow +
               QString::number(c.newValue);
    case Kind::Fare:
        return s + QStringLiteral(", ticket column %1: %2").arg(c.column).arg(c.oldValue) + arrow +
               QString::number(c.newValue);
    case Kind::Column:
        return s + QStringLiteral(", column %1: %2").arg(c.column).arg(c.oldValue) + arrow +
               QString::number(c.newValue);
    // Both kinds have returned above; they stand here so that the switch names every kind.
    case Kind::Removed:
    case Kind::PassengerFare:
        break;
    }
    return s;
}

QByteArray ChangesCsv(const std::vector<Change>& changes) {
    QString out = QStringLiteral("change,stop_a,stop_b,name,column,old,new\n");
    // 0 means that the stop or column does not apply, and becomes an empty field.
    auto number = [](int v) { return v > 0 ? QString::number(v) : QString(); };
    for (const Change& c : changes) {
        QString oldText, newText;
        // Added and removed stops leave both value fields empty.
        if (c.kind == Kind::Renamed) {
            oldText = csvField(c.oldName);
            newText = csvField(c.name);
        } else if (c.kind == Kind::Ticket || c.kind == Kind::Fare || c.kind == Kind::Column) {
            oldText = QString::number(c.oldValue);
            newText = QString::number(c.newValue);
        }
        out += kindWord(c.kind) + u',' + number(c.stopA) + u',' + number(c.stopB) + u',' +
               csvField(c.name) + u',' + number(c.column) + u',' + oldText + u',' + newText + u'\n';
    }
    return out.toUtf8();
}

QByteArray FareChangesCsv(const std::vector<Change>& changes) {
    QString out = QStringLiteral("change,from_a,to_a,from_b,to_b,from,to,old,new\n");
    auto number = [](int v) { return v > 0 ? QString::number(v) : QString(); };
    // An empty field says that no fare is kept, while a fare of 0 is written as 0.
    auto fare = [](qint16 v, bool none) { return none ? QString() : QString::number(v); };
    for (const Change& c : changes) {
        // All values go in through one arg call, which fills the markers in a single pass, so a
        // stop name that contains %1 comes out unchanged.
        if (c.kind == Kind::PassengerFare)
            out += QStringLiteral("fare,%1,%2,%3,%4,%5,%6,%7,%8\n")
                       .arg(number(c.fromA), number(c.stopA), number(c.fromB), number(c.stopB),
                            csvField(c.fromName), csvField(c.name), fare(c.oldValue, c.oldNone),
                            fare(c.newValue, c.newNone));
        else
            out += QStringLiteral("%1,,%2,,%3,,%4,,\n")
                       .arg(kindWord(c.kind), number(c.stopA), number(c.stopB), csvField(c.name));
    }
    return out.toUtf8();
}

} // namespace review
