/*
 * Works out the route that results when a stop is put in or taken out. The records passed in are
 * only read: a change is made on a copy, and a refusal returns nullopt with its reason in `why`.
 * Ticket numbers and fare columns have to move together, as a ticket number is also the number of
 * its column. ticketChoices says which tickets suit a gap, and withStopInserted carries one out
 * after its own checks.
 */
#include "StopNumbering.h"

#include "companion/FareCells.h"

#include <algorithm>

namespace edit {

namespace {

using Records = std::vector<hy3::Record>;

// A position outside the route reads as no ticket, so callers may ask for the stop before the
// first or after the last.
int ticketAt(const Records& r, int i) {
    return i >= 0 && i < static_cast<int>(r.size()) ? r[static_cast<size_t>(i)].ticket : 0;
}

// The highest ticket number of records first..last, 0 when none issues one.
int highest(const Records& r, int first, int last) {
    int h = 0;
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(r.size()); ++i)
        h = std::max<int>(h, r[static_cast<size_t>(i)].ticket);
    return h;
}

// Numbers outside 1..kColumns are passed over, so two stops without a ticket do not count as
// sharing one.
bool sharesTickets(const Records& r) {
    std::vector<bool> seen(hy3::kColumns + 1, false);
    for (const hy3::Record& s : r) {
        if (s.ticket <= 0 || s.ticket > hy3::kColumns)
            continue;
        if (seen[static_cast<size_t>(s.ticket)])
            return true;
        seen[static_cast<size_t>(s.ticket)] = true;
    }
    return false;
}

// Tickets count from 1 and the array from 0. The caller must keep t within 1..kColumns; nothing is
// checked here.
qint16& column(hy3::Record& r, int t) {
    return r.columns[static_cast<size_t>(t - 1)];
}

// The first record issuing ticket t, or -1.
int firstIssuing(const Records& r, int t) {
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].ticket == t)
            return static_cast<int>(i);
    return -1;
}

} // namespace

std::vector<NewStopTicket> ticketChoices(const Records& records, int after) {
    if (highest(records, 0, static_cast<int>(records.size()) - 1) == 0)
        return {NewStopTicket::None};
    if (!sharesTickets(records))
        return {NewStopTicket::Own};
    const int before = ticketAt(records, after);
    const int next = ticketAt(records, after + 1);
    // The gap lies inside a zone, which another number would split. With tickets 1, 1, 2, 2, after
    // = 0 ends here, while after = 1 offers zone 1, zone 2 and an own number.
    if (before > 0 && before == next)
        return {NewStopTicket::ZoneBefore};
    std::vector<NewStopTicket> choices;
    if (before > 0)
        choices.push_back(NewStopTicket::ZoneBefore);
    if (next > 0)
        choices.push_back(NewStopTicket::ZoneAfter);
    choices.push_back(NewStopTicket::Own);
    return choices;
}

std::optional<Records> withStopInserted(const Records& records, int after, NewStopTicket ticket,
                                        QString* why) {
    const auto refuse = [why](const QString& reason) -> std::optional<Records> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const int n = static_cast<int>(records.size());
    if (n >= hy3::kMaxRecords)
        return refuse(QStringLiteral("停留所は%1までです").arg(hy3::kMaxRecords));
    after = std::clamp(after, -1, n - 1);
    const int at = after + 1;
    Records out = records;
    hy3::Record stop;
    switch (ticket) {
    case NewStopTicket::None:
        break;
    case NewStopTicket::ZoneBefore: {
        if (ticketAt(records, after) <= 0)
            return refuse(QStringLiteral("前の停留所は整理券を発行しません"));
        const hy3::Record& from = records[static_cast<size_t>(after)];
        stop.ticket = from.ticket;
        const int h = highest(records, 0, n - 1);
        for (int t = 1; t <= h; ++t)
            column(stop, t) = from.columns[static_cast<size_t>(t - 1)];
        break;
    }
    case NewStopTicket::ZoneAfter: {
        if (ticketAt(records, at) <= 0)
            return refuse(QStringLiteral("次の停留所は整理券を発行しません"));
        const hy3::Record& from = records[static_cast<size_t>(at)];
        stop.ticket = from.ticket;
        // The fares to it are the zone's; under its own number none yet, as
        // it is now the zone's first stop.
        for (int t = 1; t < stop.ticket; ++t)
            column(stop, t) = from.columns[static_cast<size_t>(t - 1)];
        break;
    }
    case NewStopTicket::Own: {
        // The new number follows the highest one issued up to the gap. Tickets 1, 2, 3 with after
        // = 0 give t = 2, h = 3 and last = 4: tickets 2 and 3 become 3 and 4. At the route's end h
        // is below t and no number moves.
        const int t = highest(records, 0, after) + 1;
        const int h = highest(records, 0, n - 1);
        const int last = h >= t ? h + 1 : t; // the highest number afterwards
        if (last > kFareCells)
            return refuse(
                QStringLiteral("停留所を挿入すると整理券番号が%1を越えます（表示器の運賃は%1まで）")
                    .arg(kFareCells));
        // Element h is column h + 1, which the shift below writes into; a value there would be
        // lost.
        if (h >= t)
            for (const hy3::Record& r : records)
                if (r.columns[static_cast<size_t>(h)] != 0)
                    return refuse(
                        QStringLiteral("列%1に値があるので、整理券番号を繰り下げられません")
                            .arg(h + 1));
        // Later numbers go up by one and their columns with them, at every stop.
        for (hy3::Record& r : out) {
            // From the top down, so that each column is read before it is overwritten.
            for (int c = h; c >= t; --c)
                column(r, c + 1) = column(r, c);
            if (t <= hy3::kColumns)
                column(r, t) = 0;
        }
        for (int i = at; i < n; ++i)
            if (out[static_cast<size_t>(i)].ticket >= t)
                ++out[static_cast<size_t>(i)].ticket;
        stop.ticket = static_cast<qint16>(t);
        break;
    }
    }
    out.insert(out.begin() + at, stop);
    return out;
}

std::optional<Records> withStopRemoved(const Records& records, int row, QString* why) {
    if (row < 0 || row >= static_cast<int>(records.size())) {
        if (why)
            *why = QStringLiteral("削除する停留所がありません");
        return std::nullopt;
    }
    Records out = records;
    const int t = records[static_cast<size_t>(row)].ticket;
    out.erase(out.begin() + row);
    if (t <= 0 || t > hy3::kColumns)
        return out;
    // An index in `out` at or past `row` was behind the removed stop. With tickets 1, 2, 2, 3,
    // taking out row 1 clears column 2 of the stop that follows; taking out row 2 clears nothing.
    if (const int next = firstIssuing(out, t); next >= 0) {
        // Another stop keeps the number. When it becomes the number's first,
        // no passenger holding it has boarded before it.
        if (next >= row && firstIssuing(records, t) == row)
            column(out[static_cast<size_t>(next)], t) = 0;
        return out;
    }
    // Taken from the route before the removal, as a removed highest number still leaves its column
    // to clear. With tickets 1, 2, 3, 4 and row 1, columns 3 and 4 move to 2 and 3, and column 4
    // becomes 0.
    const int h = highest(records, 0, static_cast<int>(records.size()) - 1);
    for (hy3::Record& r : out) {
        for (int c = t; c < h; ++c)
            column(r, c) = column(r, c + 1);
        column(r, h) = 0;
    }
    for (hy3::Record& r : out)
        if (r.ticket > t)
            --r.ticket;
    return out;
}

} // namespace edit
