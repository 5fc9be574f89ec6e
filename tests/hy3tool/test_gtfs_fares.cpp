// import-gtfs on the made-up feeds in tests/data/gtfs, one per behaviour: each
// fare cell against what the feed's own rules make a rider pay, in both
// ticket numberings.
#include "FeedReference.h"
#include "GtfsFeed.h"
#include "GtfsImport.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

namespace {

// Imports small feeds through the library and compares ticket numbers, fare columns, names,
// warnings and refusals with what is expected. Requests come from trip() or route() and are
// adjusted by the test, then go through import(), or through importError() when a refusal is
// expected. Fares are checked against reference::feed, which reads the same files separately from
// the importer. Tests that need altered files build a feed in a temporary folder and open it
// directly, and the last test runs the command-line tool itself.
const QString kData = QStringLiteral(GTFS_DATA);

// Opens the feed afresh for each call, so no state passes from one import to the next. A
// gtfs::Error is not caught here and reaches the caller.
gtfs::ImportResult import(const QString& feed, gtfs::ImportRequest request) {
    const auto opened = gtfs::Feed::open((kData + "/" + feed).toStdString());
    return gtfs::importFeed(*opened, request);
}

// Gives the refusal's text. An import that succeeds gives "(no error)", so a comparison then fails
// with a readable value. Exceptions of other types pass through and fail the test.
std::string importError(const QString& feed, const gtfs::ImportRequest& request) {
    try {
        import(feed, request);
    } catch (const gtfs::Error& e) {
        return e.what();
    }
    return "(no error)";
}

// Fills in the trip, route and direction, leaving the other options at their defaults for the test
// to change.
gtfs::ImportRequest trip(const std::string& id) {
    return {id, {}, -1};
}

// A direction of -1 means none was chosen, which is refused if the route's trips run in both
// directions.
gtfs::ImportRequest route(const std::string& id, int direction = -1) {
    return {{}, id, direction};
}

// Looks for a part of a line, so a test can check one warning without fixing the rest of the list.
bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(GtfsFares, EveryRiderPaysTheFeedsFareInBothNumberings) {
    gtfs::ImportRequest symmetric = trip("IN"), part = trip("LONG");
    symmetric.symmetric = true;
    // Stops 100 to 170 with both ends counted are 71 stops, hence the 71 ticket numbers expected
    // when numbering by stop.
    part.from = 100;
    part.to = 170;
    // With one number per stop the count equals the number of stops, such as 5 for LOOP. By zone,
    // a stop takes a new number only where its fares onward differ from the stop before, so the
    // single fare of "flat" needs just 1.
    const struct {
        const char* feed;
        gtfs::ImportRequest request;
        std::string tripId;           // the trip the request should come to
        int zoneTickets, stopTickets; // 0: refused
    } cases[] = {
        // Twelve stops, two a zone; zones C and C2 agree on every fare onward.
        {"zones", route("R1", 0), "T1", 6, 12},
        {"zones", route("R1", 1), "T2", 7, 12}, // back the other way C and C2 differ
        {"long170", route("L1"), "LONG", 45, 0},
        {"long170", part, "LONG", 21, 71},
        {"flat", trip("LOOP"), "LOOP", 1, 5},
        {"nodirection", route("N1"), "T-long", 2, 5},
        {"reverse", trip("IN"), "IN", 2, 4},
        {"reverse", symmetric, "IN", 2, 4},
        {"contradict", trip("OUT"), "OUT", 2, 4},
    };
    for (const auto& c : cases) {
        for (const gtfs::Tickets tickets : {gtfs::Tickets::Zone, gtfs::Tickets::Stop}) {
            const bool byZone = tickets == gtfs::Tickets::Zone;
            SCOPED_TRACE(std::string(c.feed) + " " + c.tripId + (byZone ? " zone" : " stop"));
            // A copy, because the table is const and the numbering changes with each pass.
            gtfs::ImportRequest request = c.request;
            request.tickets = tickets;
            const int expected = byZone ? c.zoneTickets : c.stopTickets;
            if (expected == 0) {
                // LONG has 170 stops, so numbering by stop would reach 151 at the 151st.
                // PartsOfATrip shows that 150 numbers are still accepted.
                EXPECT_NE(importError(c.feed, request).find("would issue ticket number 151"),
                          std::string::npos);
                continue;
            }
            const gtfs::ImportResult r = import(c.feed, request);
            EXPECT_EQ(r.tripId, c.tripId);
            EXPECT_EQ(r.ticketCount, expected);
            // The reference has to cover the same part of the trip as the import, because the two
            // are compared stop by stop. For 100 to 170 it keeps 71 stops, and the record count
            // must match.
            reference::Feed feed =
                reference::feed(kData + "/" + c.feed, c.tripId, static_cast<size_t>(request.from),
                                static_cast<size_t>(request.to));
            // The feed's files do not hold this choice, so it is passed on by hand. Without it the
            // reference would expect 0 for pairs that have a rule only in the opposite direction.
            feed.symmetric = request.symmetric;
            reference::expectEveryRiderPays(r.records, feed, tickets);
        }
    }
}

TEST(GtfsFares, WarningsSayWhatWasTakenAndWhatToDo) {
    const auto warnings = [](const QString& feed, const gtfs::ImportRequest& request) {
        return import(feed, request).warnings;
    };
    auto w = warnings("flat", trip("LOOP"));
    // The complete list is compared, so an extra warning or a different order fails too.
    EXPECT_EQ(w, (std::vector<std::string>{
                     "the feed has no fare_rules.txt and one fare, 200 yen: every pair of stops "
                     "costs 200 yen",
                     "the feed has no translations.txt, so no ja-Hrkt reading of 役場, 公民館, "
                     "学校前, 病院"}));

    // The contradiction must come first in the list, name both lines of the file and say which
    // fare was taken.
    w = warnings("contradict", trip("OUT"));
    EXPECT_EQ(w.front(), "fare_rules.txt: the rules from zone Z1 to zone Z2 contradict each other "
                         "(line 3 and line 5); the lowest fare, 220 yen, is taken");
    EXPECT_EQ(std::count_if(w.begin(), w.end(),
                            [](const std::string& l) { return l.find("contradict") != l.npos; }),
              1)
        << "four pairs of stops cross from Z1 to Z2; the zones are warned about once";

    // The same trip is imported twice. Without the option the missing rule is reported, and with
    // it the borrowed rules are counted and the missing-rule warning must be gone.
    w = warnings("reverse", trip("IN"));
    EXPECT_TRUE(anyContains(w, "no fare rule from stop 1 野口 (zone Z3) to stop 4 山口 (zone Z1)"));
    gtfs::ImportRequest symmetric = trip("IN");
    symmetric.symmetric = true;
    w = warnings("reverse", symmetric);
    EXPECT_TRUE(anyContains(w, "--symmetric: 4 pairs of stops without a fare rule took the rule "
                               "of the reverse direction"));
    EXPECT_FALSE(anyContains(w, "no fare rule"));

    // Stop 156 is the first to issue a number above 40, so the first suggested part ends at 155.
    // The second part begins at 155 again, so the two share that stop.
    w = warnings("long170", route("L1"));
    EXPECT_TRUE(anyContains(w, "the route needs ticket numbers 1 to 45, more than the 40 cells of "
                               "the display; the fares of ticket numbers above 40 are never shown "
                               "(stop 156 停留所156 (stop_id P156) issues ticket 41); import parts "
                               "with --stops, such as --stops 1-155 and --stops 155-170"));
    // This route needs only 6 numbers by zone, well within the 40 cells, so the warning must not
    // appear.
    EXPECT_FALSE(anyContains(warnings("zones", route("R1", 0)), "cells of the display"));
}

TEST(GtfsFares, FlatFareOnlyWhenThereIsOnePrice) {
    QTemporaryDir dir;
    const QString copy = dir.filePath("flat");
    // QFile::copy does not create folders, so the target has to exist first.
    QDir().mkpath(copy);
    for (const QString& name : QDir(kData + "/flat").entryList(QDir::Files))
        QFile::copy(kData + "/flat/" + name, copy + "/" + name);
    // Replaces the single fare with three. The warning lists them in rising order, 100, 200 and
    // 500, although the file gives 200 first.
    ASSERT_TRUE(
        writeAll(copy + "/fare_attributes.txt", "fare_id,price\nADULT,200\nCHILD,100\nDAY,500\n"));
    const auto feed = gtfs::Feed::open(copy.toStdString());
    const auto r = gtfs::importFeed(*feed, trip("LOOP"));
    EXPECT_TRUE(anyContains(r.warnings, "the feed has no fare_rules.txt and 3 different fares "
                                        "(100, 200 and 500 yen); which one a trip costs cannot "
                                        "be told, every fare is left 0"));
    // A value-initialised array is all zeros, so this compares all columns of the record at once.
    for (const auto& record : r.records)
        EXPECT_EQ(record.columns, (std::array<qint16, hy3::kColumns>{}));
}

// Route N2 comes to a trip without a direction being named. The refused cases are a route with
// both directions and none chosen, and a direction asked of trips that have none. The full text is
// compared because it tells the user what to choose.
TEST(GtfsFares, RoutesWithAndWithoutDirections) {
    EXPECT_EQ(import("nodirection", route("N2")).tripId, "U1");
    const struct {
        const char* feed;
        gtfs::ImportRequest request;
        std::string expected;
    } refused[] = {
        {"zones", route("R1"),
         "the trips of route \"R1\" have direction_id 0 and 1; choose one with --direction 0 or "
         "--direction 1"},
        {"nodirection", route("N1", 0),
         "trips.txt has no trip of route \"N1\" with direction_id 0 (its trips have direction_id "
         "none)"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(importError(c.feed, c.request), c.expected);
}

TEST(GtfsFares, PartsOfATrip) {
    gtfs::ImportRequest part = trip("LONG");
    part.tickets = gtfs::Tickets::Stop;
    // Stops 21 to 170 are 150 stops, so numbering by stop gives exactly 150 numbers. The names at
    // both ends show that the two bounds are included.
    part.from = 21;
    part.to = 170;
    const auto r = import("long170", part);
    EXPECT_EQ(r.names.front(), QStringLiteral("停留所21"));
    EXPECT_EQ(r.names.back(), QStringLiteral("停留所170"));
    EXPECT_EQ(r.ticketCount, 150);

    // Only 12 stops are asked for, far fewer than the ticket numbers allow, so the refusal can
    // only come from 171 lying past the last stop.
    part.from = 160;
    part.to = 171;
    EXPECT_EQ(importError("long170", part),
              "trip \"LONG\" has 170 stops; --stops 160-171 must lie within 1-170");
}

TEST(GtfsFares, ShortNamesDropABracketedTailAndKeepTheReadingUnderTheShownName) {
    gtfs::ImportRequest request = route("R1", 0);
    request.shortNames = true;
    const auto r = import("zones", request);
    EXPECT_EQ(r.names[0], QStringLiteral("駅前"));
    EXPECT_EQ(r.names[2], QStringLiteral("市役所前"));
    EXPECT_EQ(r.names[3], QStringLiteral("本町"));
    // Readings are stored under the shortened name, the one that is shown. Their positions do not
    // follow the stops: 市役所前 is the third name but the second reading.
    EXPECT_EQ(r.readings[0], (std::pair<QString, QString>{"駅前", "えきまえ"}));
    EXPECT_EQ(r.readings[1], (std::pair<QString, QString>{"市役所前", "しやくしょまえ"}));
    // Without the option the bracketed tail stays.
    EXPECT_EQ(import("zones", route("R1", 0)).names[0], QStringLiteral("駅前(1)"));

    // Names made up for the edge cases, in a feed of their own.
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"中町【北】", "中町"},
        {"(臨時)", "(臨時)"},                 // nothing would be left
        {"東口(A)(2)", "東口(A)"},            // one tail only
        {"　北口　（1）", "北口"},            // ideographic spaces trimmed too
        {"港)", "港)"},                       // no opening bracket
        {"大通り〈西〉前", "大通り〈西〉前"}, // not at the end
    };
    QTemporaryDir dir;
    // The stop_sequence values count up from 0 in the order of the table, so the names come back
    // in that order and can be compared by index.
    std::string stops = "stop_id,stop_name\n", times = "trip_id,stop_id,stop_sequence\n";
    for (size_t i = 0; i < std::size(cases); ++i) {
        stops += "S" + std::to_string(i) + "," + cases[i].name + "\n";
        times += "T,S" + std::to_string(i) + "," + std::to_string(i) + "\n";
    }
    ASSERT_TRUE(writeAll(dir.filePath("trips.txt"), "route_id,trip_id\nR,T\n"));
    ASSERT_TRUE(writeAll(dir.filePath("stops.txt"), QByteArray::fromStdString(stops)));
    ASSERT_TRUE(writeAll(dir.filePath("stop_times.txt"), QByteArray::fromStdString(times)));
    // Starting from a new request drops the route and direction used above, so the short names
    // have to be switched on again.
    request = trip("T");
    request.shortNames = true;
    // This feed has no translations.txt and only the names matter here, so readings are left out.
    request.readings = false;
    const auto feed = gtfs::Feed::open(dir.path().toStdString());
    const auto shown = gtfs::importFeed(*feed, request).names;
    // Must stop the test on a mismatch, since the loop below indexes shown by the size of the
    // table.
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(shown[i], QString::fromUtf8(cases[i].shown)) << cases[i].name;
}

TEST(GtfsFares, ReadingsMissingAreWarnedAlikeWithOrWithoutOtherReadings) {
    QTemporaryDir dir;
    for (const QString& name : QDir(kData + "/contradict").entryList(QDir::Files))
        QFile::copy(kData + "/contradict/" + name, dir.filePath(name));
    // In the first case one of the four stop names has a ja-Hrkt reading, leaving three to report.
    // In the second the file has only an English row, which does not count as a reading, so all
    // four are reported in the same wording.
    const struct {
        const char* translations;
        const char* expected;
    } cases[] = {
        {"trans_id,lang,translation\n一丁目,ja-Hrkt,いっちょうめ\n",
         "translations.txt has no ja-Hrkt reading of 二丁目, 三丁目, 四丁目"},
        {"trans_id,lang,translation\n一丁目,en,1-chome\n",
         "translations.txt has no ja-Hrkt reading of 一丁目, 二丁目, 三丁目, 四丁目"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeAll(dir.filePath("translations.txt"), c.translations));
        // Opened after the file is written and again for each case, so that the import sees the
        // current translations.
        const auto feed = gtfs::Feed::open(dir.path().toStdString());
        const auto r = gtfs::importFeed(*feed, trip("OUT"));
        EXPECT_TRUE(anyContains(r.warnings, c.expected)) << c.expected;
    }
}

TEST(GtfsFares, ToolPrintsTicketNumbersAndItsHelpNamesEveryOption) {
    QTemporaryDir dir;
    const ToolRun run = hy3tool({"import-gtfs", kData + "/long170", "--route", "L1", "--stops",
                                 "1-150", "--tickets", "stop", "-o", dir.filePath("9.hy3")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Only the end of the line is compared, because the output's path in the temporary folder
    // changes from run to run.
    EXPECT_TRUE(run.out.endsWith(": 150 stops of trip LONG (route L1), ticket numbers 1 to 150\n"))
        << run.out.toStdString();
    // The same route without --stops has 170 stops and must be refused. The message has to offer
    // both ways out: a part of at most 150 stops, or numbering by zone.
    const ToolRun refused = hy3tool({"import-gtfs", kData + "/long170", "--route", "L1",
                                     "--tickets", "stop", "-o", dir.filePath("9.hy3")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("import a part with --stops 1-150, or number the tickets by "
                                     "fare section with --tickets zone"));

    const ToolRun help = hy3tool({"import-gtfs", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    // An option added to the tool is checked only once it is listed here. The help must appear on
    // standard output, with status 0.
    for (const char* option :
         {"--trip", "--route", "--direction", "-o", "--csv", "--tickets zone", "--tickets stop",
          "--stops", "--symmetric", "--short-names", "--words", "<route>-words.txt"})
        EXPECT_TRUE(help.out.contains(option)) << option;
}

} // namespace
