// A stop inserted or removed with the ticket numbers and fare columns kept
// right: every passenger of the old route pays what they paid, the new stop's
// fares are exactly the cells left to fill, and taking the stop out again
// gives back the route it went into.
#include "RouteModel.h"
#include "StopNumbering.h"
#include "hy3tool/FareTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace edit;

namespace {

using Records = std::vector<hy3::Record>;
using Pair = std::pair<int, int>; // boarding, alighting

int zoneFare(int from, int to) {
    return from == to ? 150 : 150 + 40 * (to - from);
}

// Stops in fare zones `zones`, issuing `tickets`; at each stop the column of
// a ticket holds the zone fare from the first stop that issued it, when that
// stop is an earlier one.
Records route(const std::vector<int>& zones, const std::vector<int>& tickets) {
    Records r(zones.size());
    for (size_t a = 0; a < zones.size(); ++a) {
        r[a].name = QByteArray("S") + QByteArray::number(static_cast<int>(a));
        r[a].ticket = static_cast<qint16>(tickets[a]);
        for (size_t b = 0; b < a; ++b) {
            const bool first =
                std::find(tickets.begin(), tickets.end(), tickets[b]) - tickets.begin() ==
                static_cast<std::ptrdiff_t>(b);
            if (first && tickets[b] > 0)
                r[a].columns[static_cast<size_t>(tickets[b] - 1)] =
                    static_cast<qint16>(zoneFare(zones[b], zones[a]));
        }
    }
    return r;
}

std::vector<int> tickets(const Records& r) {
    std::vector<int> t;
    for (const auto& s : r)
        t.push_back(s.ticket);
    return t;
}

// The pairs of stops whose fare is kept and 0: the cells to fill.
std::set<Pair> toFill(const Records& r) {
    std::set<Pair> out;
    for (int a = 0; a < static_cast<int>(r.size()); ++a)
        for (int b = 0; b < a; ++b)
            if (faretable::fareOf(r, b, a) == 0)
                out.insert({b, a});
    return out;
}

const std::vector<int> kStops{0, 1, 2, 3};     // stop k in zone k: a route by stop
const std::vector<int> kByStop{1, 2, 3, 4};    // its tickets
const std::vector<int> kZones{0, 0, 1, 1, 2};  // two stops a zone, then one
const std::vector<int> kByZone{1, 1, 2, 2, 3}; // its tickets

} // namespace

TEST(StopNumbering, ChoicesForANewStop) {
    const struct {
        const char* what;
        Records r;
        int after;
        std::vector<NewStopTicket> choices;
    } cases[] = {
        {"route by stop", route(kStops, kByStop), 1, {NewStopTicket::Own}},
        {"route without tickets", route(kStops, {0, 0, 0, 0}), 1, {NewStopTicket::None}},
        {"inside a zone", route(kZones, kByZone), 0, {NewStopTicket::ZoneBefore}},
        {"between zones",
         route(kZones, kByZone),
         1,
         {NewStopTicket::ZoneBefore, NewStopTicket::ZoneAfter, NewStopTicket::Own}},
        {"at the top", route(kZones, kByZone), -1, {NewStopTicket::ZoneAfter, NewStopTicket::Own}},
        {"at the end", route(kZones, kByZone), 4, {NewStopTicket::ZoneBefore, NewStopTicket::Own}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ticketChoices(c.r, c.after), c.choices);
    }
}

TEST(StopNumbering, OldFaresStayTheNewStopsAreLeftToFillAndRemovalUndoesIt) {
    const struct {
        const char* what;
        std::vector<int> zones, tickets;
        int after;
        NewStopTicket ticket;
        std::vector<int> ticketsAfter;
        std::set<Pair> fill; // in the new route's numbering
    } cases[] = {
        {"by stop, in the middle",
         kStops,
         kByStop,
         1,
         NewStopTicket::Own,
         {1, 2, 3, 4, 5},
         {{0, 2}, {1, 2}, {2, 3}, {2, 4}}},
        {"by stop, at the top",
         kStops,
         kByStop,
         -1,
         NewStopTicket::Own,
         {1, 2, 3, 4, 5},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"by stop, at the end",
         kStops,
         kByStop,
         3,
         NewStopTicket::Own,
         {1, 2, 3, 4, 5},
         {{0, 4}, {1, 4}, {2, 4}, {3, 4}}},
        {"joining the zone before",
         kZones,
         kByZone,
         1,
         NewStopTicket::ZoneBefore,
         {1, 1, 1, 2, 2, 3},
         {}},
        // Stop 3 was its zone's first; the new stop is now, so the fare
        // between the two is the one to fill.
        {"joining the zone after",
         kZones,
         kByZone,
         1,
         NewStopTicket::ZoneAfter,
         {1, 1, 2, 2, 2, 3},
         {{2, 3}}},
        {"a zone of its own",
         kZones,
         kByZone,
         1,
         NewStopTicket::Own,
         {1, 1, 2, 3, 3, 4},
         {{0, 2}, {1, 2}, {2, 3}, {2, 4}, {2, 5}}},
        {"without tickets", kStops, {0, 0, 0, 0}, 1, NewStopTicket::None, {0, 0, 0, 0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Records before = route(c.zones, c.tickets);
        QString why;
        const auto after = withStopInserted(before, c.after, c.ticket, &why);
        ASSERT_TRUE(after) << why.toStdString();
        const int at = c.after + 1;
        EXPECT_EQ((*after)[static_cast<size_t>(at)].name, QByteArray());
        EXPECT_EQ(tickets(*after), c.ticketsAfter);
        const auto moved = [at](int i) { return i < at ? i : i + 1; };
        const int n = static_cast<int>(before.size());
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < a; ++b)
                EXPECT_EQ(faretable::fareOf(*after, moved(b), moved(a)),
                          faretable::fareOf(before, b, a))
                    << "from " << b << " to " << a;
        EXPECT_EQ(toFill(*after), c.fill);
        // Nothing else moved: the columns beyond the tickets (sound,
        // information) are the old ones.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ((*after)[static_cast<size_t>(moved(i))].columns[149],
                      before[static_cast<size_t>(i)].columns[149]);

        const auto back = withStopRemoved(*after, at, &why);
        ASSERT_TRUE(back) << why.toStdString();
        EXPECT_EQ(*back, before);
    }
}

TEST(StopNumbering, RemovingAStopOfAZone) {
    const Records zoned = route(kZones, kByZone);
    // The zone's first stop goes: the next one is first now, and under its
    // own number no passenger has boarded before it.
    auto r = withStopRemoved(zoned, 2);
    ASSERT_TRUE(r);
    EXPECT_EQ(tickets(*r), (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ((*r)[2].columns[1], 0);
    EXPECT_EQ(faretable::fareOf(*r, 2, 3), zoneFare(1, 2));
    // The last zone's only stop goes, and with it its number.
    r = withStopRemoved(zoned, 4);
    ASSERT_TRUE(r);
    EXPECT_EQ(tickets(*r), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_FALSE(withStopRemoved(zoned, 5));
}

TEST(StopNumbering, WhatCannotBeInsertedSaysWhy) {
    std::vector<int> forty(40), numbers(40);
    for (int k = 0; k < 40; ++k)
        forty[static_cast<size_t>(k)] = k, numbers[static_cast<size_t>(k)] = k + 1;
    Records soundAfterTickets = route(kStops, kByStop);
    soundAfterTickets[2].columns[4] = 2; // column 5, right of the four tickets
    Records full(hy3::kMaxRecords);
    const struct {
        const char* what;
        Records r;
        NewStopTicket ticket;
        const char* says;
    } cases[] = {
        {"a 41st ticket", route(forty, numbers), NewStopTicket::Own, "40を越えます"},
        {"a column in use", soundAfterTickets, NewStopTicket::Own, "列5に値がある"},
        {"302 stops", full, NewStopTicket::None, "301まで"},
        {"no zone before", route(kZones, {0, 0, 2, 2, 3}), NewStopTicket::ZoneBefore, "前の停留所"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(withStopInserted(c.r, 0, c.ticket, &why));
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.says))) << why.toStdString();
    }
}

TEST(StopNumbering, TheModelInsertsAndRemovesInOneStepEach) {
    RouteModel m;
    m.reset(route(kZones, kByZone));
    const QByteArray before = m.fileBytes();
    ASSERT_TRUE(m.insertStop(1, NewStopTicket::Own));
    EXPECT_EQ(m.rowCount(), 6);
    EXPECT_EQ(m.undoStack().count(), 1);
    const QByteArray inserted = m.fileBytes();
    ASSERT_TRUE(m.removeNumberedStop(2));
    EXPECT_EQ(m.fileBytes(), before);
    m.undoStack().undo();
    EXPECT_EQ(m.fileBytes(), inserted);
    m.undoStack().undo();
    EXPECT_EQ(m.fileBytes(), before);
    EXPECT_TRUE(m.undoStack().isClean());

    QString why;
    m.reset(Records(hy3::kMaxRecords));
    EXPECT_FALSE(m.insertStop(0, NewStopTicket::None, &why));
    EXPECT_EQ(m.undoStack().count(), 0);
}
