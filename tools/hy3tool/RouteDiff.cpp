#include "RouteDiff.h"

#include "companion/ControlText.h"

#include "fare/FarePresentation.h"

#include <algorithm>

namespace review {

namespace {

using Kind = Change::Kind;

// Pairs (a, b) of records with equal names, rising in both, as many as there can be.
std::vector<std::pair<int, int>> commonNames(const StopTable& a, int na, const StopTable& b,
                                             int nb) {
    // len[i][j]: the longest common run of names of a[i..na] and b[j..nb].
    const int w = nb + 2;
    std::vector<int> len(static_cast<size_t>((na + 2) * w), 0);
    auto at = [&](int i, int j) -> int& { return len[static_cast<size_t>(i * w + j)]; };
    for (int i = na; i >= 1; --i)
        for (int j = nb; j >= 1; --j)
            at(i, j) = a[i].Name == b[j].Name ? at(i + 1, j + 1) + 1
                                              : std::max(at(i + 1, j), at(i, j + 1));
    std::vector<std::pair<int, int>> pairs;
    int i = 1, j = 1;
    while (i <= na && j <= nb) {
        if (a[i].Name == b[j].Name) {
            pairs.emplace_back(i++, j++);
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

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
    const int renamed = std::min(a1 - a0, b1 - b0);
    for (int k = 0; k < renamed; ++k) {
        Change c;
        c.kind = Kind::Renamed;
        c.stopA = a0 + k;
        c.stopB = b0 + k;
        c.name = b[c.stopB].Name;
        c.oldName = a[c.stopA].Name;
        out.push_back(c);
        compareStop(a[c.stopA], c.stopA, b[c.stopB], c.stopB, out);
    }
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

QString csvField(const QString& s) {
    for (QChar ch : s)
        if (ch == u',' || ch == u'"' || ch == u'\r' || ch == u'\n')
            return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return s;
}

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
    }
    return {};
}

} // namespace

std::vector<Change> DiffRoutes(const StopTable& a, int countA, const StopTable& b, int countB) {
    countA = std::clamp(countA, 0, StopTable::kMaxEntries);
    countB = std::clamp(countB, 0, StopTable::kMaxEntries);
    std::vector<Change> out;
    int ia = 1, ib = 1;
    for (const auto& [pa, pb] : commonNames(a, countA, b, countB)) {
        gap(a, ia, pa, b, ib, pb, out);
        compareStop(a[pa], pa, b[pb], pb, out);
        ia = pa + 1;
        ib = pb + 1;
    }
    gap(a, ia, countA + 1, b, ib, countB + 1, out);
    return out;
}

QString FormatChange(const Change& c) {
    const QString arrow = QStringLiteral(" → ");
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
    case Kind::Removed:
        break;
    }
    return s;
}

QByteArray ChangesCsv(const std::vector<Change>& changes) {
    QString out = QStringLiteral("change,stop_a,stop_b,name,column,old,new\n");
    auto number = [](int v) { return v > 0 ? QString::number(v) : QString(); };
    for (const Change& c : changes) {
        QString oldText, newText;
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

} // namespace review
