// hy3tool import-gtfs: small feeds built here, as folders and as zip files,
// read by the importer and by the tool as users run it; what it writes is read
// back by the program's own fare file reader and the speech engine's words reader.
#include "GtfsCsv.h"
#include "GtfsFeed.h"
#include "GtfsImport.h"
#include "GtfsList.h"
#include "Hy3Csv.h"
#include "fare/DataIo.h"
#include "sound/KanaReader.h"
#include "support/FullDisk.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>
#include <zlib.h>

#include <map>
#include <sys/stat.h>
#include <tuple>

namespace {

using Files = std::map<std::string, std::string>;

// A route R1 of four stops A..D in zones Z1..Z4 (D shares Z3 with C), one
// trip T1, rows of stop_times out of order; every pair of zones has a fare.
Files baseFeed() {
    // The id of a fare names its price, and the price is 100 yen plus 50 for each zone apart: Z1
    // to Z3 is F200. Tests change single files of this map, so what they leave alone must stay a
    // feed that imports without error.
    Files f;
    f["trips.txt"] = "route_id,service_id,trip_id,direction_id\nR1,WD,T1,0\n";
    f["stops.txt"] = "stop_id,stop_name,zone_id\nA,Aの前,Z1\nB,B町,Z2\nC,C台,Z3\nD,D橋,Z3\n";
    // The sequence numbers 1, 2, 30 and 45 have gaps, so they give the order of the stops but not
    // their positions. Sorted, the rows read A, B, C, D.
    f["stop_times.txt"] = "trip_id,stop_id,stop_sequence\nT1,C,30\nT1,A,1\nT1,D,45\nT1,B,2\n";
    // One price is written 150.00 to show that decimals of zero still make a whole number of yen;
    // 100.5 is refused in a later test.
    f["fare_attributes.txt"] = "fare_id,price,currency_type\nF100,100,JPY\nF150,150.00,JPY\n"
                               "F200,200,JPY\nF250,250,JPY\nF300,300,JPY\n";
    std::string rules = "fare_id,route_id,origin_id,destination_id\n";
    for (int o = 1; o <= 4; ++o)
        for (int d = 1; d <= 4; ++d)
            rules += "F" + std::to_string(100 + 50 * std::abs(o - d)) + ",R1,Z" +
                     std::to_string(o) + ",Z" + std::to_string(d) + "\n";
    f["fare_rules.txt"] = rules;
    return f;
}

// False when the file cannot be opened or fewer bytes were taken than given, so callers can wrap
// it in ASSERT_TRUE.
bool writeFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

// The feed as a folder.
QString writeFolder(const QString& folder, const Files& files) {
    // An existing folder is kept: files of the same names are overwritten and others stay. Tests
    // that import several times into one folder rely on the overwriting.
    QDir().mkpath(folder);
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value, which does not
    // compile in a function that returns a string.
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(writeFile(folder + "/" + QString::fromStdString(name), bytes));
    return folder;
}

// The feed as a zip file, its entries under `prefix` ("" or "feed/"); an entry
// in `symlinks` is stored as a symbolic link instead.
QString writeZip(const QString& path, const Files& files, const std::string& prefix = {},
                 const std::vector<std::string>& symlinks = {}) {
    int err = 0;
    // ZIP_TRUNCATE drops what an earlier call wrote at this path, so a test can reuse one file
    // name for several feeds without entries piling up.
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    if (!z)
        return path;
    for (const auto& [name, bytes] : files) {
        // The 0 leaves the buffer with the caller: libzip takes no copy and reads the bytes as
        // late as zip_close. They live in `files`, which outlasts this function; a local string
        // here would be gone by then.
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(z, (prefix + name).c_str(), src, ZIP_FL_OVERWRITE);
        EXPECT_GE(index, 0);
        // On Unix the upper 16 bits of an entry's external attributes hold the file mode, so the
        // link type goes in shifted by 16. The entry's bytes stay the file's text; the mode alone
        // makes it a link.
        if (std::find(symlinks.begin(), symlinks.end(), name) != symlinks.end())
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    // libzip writes the archive here, so an error with any entry added above can surface as late
    // as this.
    EXPECT_EQ(zip_close(z), 0);
    return path;
}

// The default request names trip T1, no route and no direction (-1). The feed always goes into the
// subfolder "feed" of `dir`, so a second call with the same `dir` replaces the files of the first.
gtfs::ImportResult importFolder(const QTemporaryDir& dir, const Files& files,
                                const gtfs::ImportRequest& request = {"T1", {}, -1}) {
    const QString folder = writeFolder(dir.filePath("feed"), files);
    const auto feed = gtfs::Feed::open(folder.toStdString());
    return gtfs::importFeed(*feed, request);
}

// Turns the outcome into text, so a case that should fail but does not shows "(no error)" in the
// comparison. An exception of another type is not caught and fails the test by itself.
std::string importError(const Files& files, const gtfs::ImportRequest& request = {"T1", {}, -1}) {
    QTemporaryDir dir;
    try {
        importFolder(dir, files, request);
    } catch (const gtfs::Error& e) {
        return e.what();
    }
    return "(no error)";
}

std::vector<std::string> names(const gtfs::ImportResult& r) {
    std::vector<std::string> out;
    for (const QString& n : r.names)
        out.push_back(n.toStdString());
    return out;
}

bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(GtfsCsv, QuotingBomLineEndsAndColumnsByName) {
    // The text packs the odd cases together: a byte order mark, spaces around a column name,
    // doubled quotes, a blank line, a line break inside quotes, and line ends of CR LF, CR alone
    // and LF alone.
    const std::string text = "\xEF\xBB\xBF"
                             "extra, stop_name ,stop_id\r\n"
                             "x,\"Say \"\"hi\"\", all\",S1\r\n"
                             "\r\n"
                             "y,\"two\r\nlines\",S2\r"
                             "z,short\n"
                             "w,,S4,ignored";
    // Read whole, and from a file that hands out one byte at a time, so that
    // every record, quote and CR LF is split across reads somewhere.
    struct ByteByByte : gtfs::FeedFile {
        // Ignores the size of the buffer it is given and hands out one byte a call; 0 means the
        // end of the file.
        explicit ByteByByte(std::string b) : bytes(std::move(b)) {}
        size_t read(char* buffer, size_t) override {
            if (pos == bytes.size())
                return 0;
            *buffer = bytes[pos++];
            return 1;
        }
        std::string bytes;
        size_t pos = 0;
    };
    const std::vector<std::tuple<int, std::string, std::string>> expected{
        {2, "Say \"hi\", all", "S1"}, {4, "two\r\nlines", "S2"}, {6, "short", ""}, {7, "", "S4"}};
    for (const bool byteByByte : {false, true}) {
        SCOPED_TRACE(byteByByte ? "a byte at a time" : "whole");
        gtfs::CsvReader csv = byteByByte
                                  ? gtfs::CsvReader("stops.txt", std::make_unique<ByteByByte>(text))
                                  : gtfs::CsvReader("stops.txt", text);
        const int name = csv.requireColumn("stop_name"), id = csv.requireColumn("stop_id");
        // column() answers -1 for a name the header lacks, which lets a caller treat a column as
        // optional.
        EXPECT_EQ(csv.column("zone_id"), -1);
        std::vector<std::tuple<int, std::string, std::string>> rows;
        // The fields are copied into strings so that the rows do not depend on what the reader
        // holds after it moves on.
        while (csv.next())
            rows.emplace_back(csv.line(), std::string(csv.field(name)), std::string(csv.field(id)));
        EXPECT_EQ(rows, expected);
    }

    // In the third text \xC3 opens a two-byte character that "(" cannot complete. The message for
    // text after a closing quote gives the field as well as the line, while the one for bad UTF-8
    // gives just the line.
    const struct {
        std::string text, expected;
    } bad[] = {
        {"a,b\n1,\"open\n2,3\n",
         "stops.txt line 2, field 2: the quote that opens it is never closed"},
        {"a,b\n1,\"x\"y\n", "stops.txt line 2, field 2: text after the closing quote"},
        {"a\n\xC3(\n", "stops.txt line 2: not UTF-8"},
        {"", "stops.txt: the file is empty"},
        {"stop_id,stop_name,stop_id\nA,x,B\n",
         "stops.txt line 1: the header names the column stop_id twice (columns 1 and 3)"},
        // A file without line breaks is refused at the cap, not read whole.
        {"stop_id\n" + std::string(gtfs::kMaxRecordBytes + 10, '\0'),
         "stops.txt line 2: a record longer than 1 MiB"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.expected);
        try {
            // Construction, the look at the header and the reading all stand inside the try, so
            // the message is checked whichever of them throws.
            gtfs::CsvReader r("stops.txt", gtfs::memoryFile(c.text));
            r.column("stop_id");
            while (r.next()) {
            }
            ADD_FAILURE() << "no error";
        } catch (const gtfs::Error& e) {
            // Only the beginning is compared, since a message may go on: the one about a long
            // record adds a question about missing line breaks.
            EXPECT_EQ(std::string(e.what()).substr(0, c.expected.size()), c.expected) << e.what();
        }
    }
}

TEST(GtfsImport, StopsInSequenceOrderTicketsAndFaresReadBackByTheProgram) {
    Files feed = baseFeed();
    // A platform whose parent station has another name; a quoted name with a comma.
    feed["stops.txt"] = "zone_id,stop_id,location_type,parent_station,stop_name\r\n"
                        "Z1,A,0,P,Aの前\r\nZ2,B,0,,\"B町,北口\"\r\nZ3,C,0,,C台\r\nZ3,D,0,,D橋\r\n"
                        ",P,1,,親駅\r\n";
    QTemporaryDir dir;
    gtfs::ImportRequest byStop{"T1", {}, -1};
    // Numbering by stop gives C and D tickets 3 and 4. By fare section they would share ticket 3,
    // as the command line test below shows.
    byStop.tickets = gtfs::Tickets::Stop;
    const auto r = importFolder(dir, feed, byStop);
    EXPECT_EQ(names(r), (std::vector<std::string>{"Aの前", "B町,北口", "C台", "D橋"}));
    EXPECT_EQ(r.routeId, "R1");
    EXPECT_TRUE(r.warnings.size() == 1 &&
                anyContains(r.warnings, "the feed has no translations.txt, so no ja-Hrkt reading "
                                        "of Aの前, B町,北口, C台, D橋"))
        << r.warnings.size();

    StopTable table;
    // The records go through the file format and the program's strict parser, not straight into
    // the comparison, so a mistake in writing the file would show here too.
    const QByteArray bytes = hy3::writeHy3(r.records);
    ASSERT_EQ(ParseFareData(bytes.constData(), bytes.size(), table, FareReadMode::Strict), 4);
    EXPECT_EQ(table[2].Name, QStringLiteral("B町,北口"));
    // Stop k: ticket k; column i < k the fare from stop i, the rest 0.
    const int expected[5][5] = {
        {}, {0, 0, 0, 0, 0}, {0, 150, 0, 0, 0}, {0, 200, 150, 0, 0}, {0, 200, 150, 100, 0}};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(table[k].TicketNumber, k);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(table[k].column(i), expected[k][i]) << "stop " << k << " column " << i;
        // 150 is the last ticket number a fare file has, so the end of the record is looked at as
        // well.
        EXPECT_EQ(table[k].column(150), 0);
    }
}

TEST(GtfsImport, RulePrecedence) {
    // The fare from A (Z1) to B (Z2) under the rules given (fare ids name the price).
    const struct {
        const char* what;
        std::string rules;
        int fare;
    } cases[] = {
        {"a rule naming the route wins over a cheaper one without", ",Z1,Z2,F100\nR1,Z1,Z2,F250\n",
         250},
        {"among rules naming the route the lowest price", "R1,Z1,Z2,F300\nR1,Z1,Z2,F200\n", 200},
        {"among rules without a route the lowest price", ",Z1,Z2,F300\n,Z1,Z2,F150\n", 150},
        {"a rule of another route is not used", "R9,Z1,Z2,F100\n,Z1,Z2,F200\n", 200},
        {"the direction counts", "R1,Z2,Z1,F100\nR1,Z1,Z2,F300\n", 300},
        {"a rule of the route with no zones covers every pair", "R1,,,F200\n", 200},
        {"a rule naming the route but no zones wins over one naming the zones but no route",
         "R1,,,F300\n,Z1,Z2,F100\n", 300},
        {"an empty destination stands for any", ",Z1,,F150\n", 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Files feed = baseFeed();
        feed["fare_rules.txt"] = "route_id,origin_id,destination_id,fare_id\n" + c.rules;
        QTemporaryDir dir;
        const auto r = importFolder(dir, feed);
        // The records count from 0, so this is stop 2 and its fare for ticket 1, which A issues.
        EXPECT_EQ(r.records[1].columns[0], c.fare);
    }
}

TEST(GtfsImport, PairWithoutRuleIsZeroAndWarned) {
    Files feed = baseFeed();
    // Four stops make six pairs, and this rule covers the one from A to B. The five left are 1-3,
    // 1-4, 2-3, 2-4 and 3-4; C to D counts as well, although both lie in Z3.
    feed["fare_rules.txt"] = "fare_id,route_id,origin_id,destination_id\nF100,R1,Z1,Z2\n";
    QTemporaryDir dir;
    const auto r = importFolder(dir, feed);
    EXPECT_EQ(r.records[1].columns[0], 100);
    EXPECT_EQ(r.records[2].columns[0], 0);
    EXPECT_TRUE(anyContains(r.warnings,
                            "no fare rule from stop 1 Aの前 (zone Z1) to stop 3 C台 (zone Z3)"));
    // Five pairs have no rule: all are listed.
    EXPECT_EQ(std::count_if(r.warnings.begin(), r.warnings.end(),
                            [](const std::string& w) { return w.rfind("no fare rule", 0) == 0; }),
              5);
}

TEST(GtfsImport, LongestPatternOfARouteOrTheListWhenTwoAreEquallyLong) {
    Files feed = baseFeed();
    // T2 and T3 run the same stops, so they count as one pattern and leave no choice to make. T1
    // is shorter, T4 runs in direction 1, and T5, though as long and in another order, belongs to
    // R2.
    feed["trips.txt"] =
        "route_id,trip_id,direction_id\nR1,T1,0\nR1,T2,0\nR1,T3,0\nR1,T4,1\nR2,T5,0\n";
    feed["stop_times.txt"] = "trip_id,stop_id,stop_sequence\n"
                             "T1,A,1\nT1,B,2\nT1,C,3\n"         // 3 stops
                             "T2,A,1\nT2,B,2\nT2,C,3\nT2,D,4\n" // the longest
                             "T3,A,1\nT3,B,2\nT3,C,3\nT3,D,4\n" // the same pattern again
                             "T4,D,1\nT4,C,2\nT4,A,3\n"
                             "T5,A,1\nT5,C,2\nT5,B,3\nT5,D,4\n";
    QTemporaryDir dir;
    auto r = importFolder(dir, feed, {{}, "R1", 0});
    // Of two trips with one pattern the result names the first in the file.
    EXPECT_EQ(r.tripId, "T2");
    EXPECT_EQ(names(r).size(), 4u);
    r = importFolder(dir, feed, {{}, "R1", 1});
    EXPECT_EQ(names(r), (std::vector<std::string>{"D橋", "C台", "Aの前"}));

    // A second 4-stop pattern in direction 0.
    feed["trips.txt"] += "R1,T6,0\n";
    // T6 visits the same four stops with B and C swapped. A pattern is the ordered list of stops,
    // so the length is now a tie and the importer asks instead of picking.
    feed["stop_times.txt"] += "T6,A,1\nT6,C,2\nT6,B,3\nT6,D,4\n";
    const std::string error = importError(feed, {{}, "R1", 0});
    EXPECT_NE(error.find("2 different stop patterns of 4 stops; choose one with --trip:"),
              std::string::npos)
        << error;
    // The list has one trip for each pattern, so T3 is covered by T2. All stops are written out,
    // because the two patterns start and end alike.
    EXPECT_NE(error.find("\n  --trip T2  Aの前 - B町 - C台 - D橋"), std::string::npos) << error;
    EXPECT_NE(error.find("\n  --trip T6  Aの前 - C台 - B町 - D橋"), std::string::npos) << error;
    // Naming the trip settles the tie: the second stop of T6 is C.
    EXPECT_EQ(importFolder(dir, feed, {"T6", {}, -1}).names[1], QStringLiteral("C台"));

    EXPECT_NE(importError(feed, {{}, "R1", 3}).find("no trip of route \"R1\" with direction_id 3"),
              std::string::npos);
    EXPECT_NE(importError(feed, {{}, "R7", 0}).find("no trip of route \"R7\""), std::string::npos);
}

// The list a user picks from: every route, each direction with what the
// import would take there, ties of the longest pattern listed to choose from.
TEST(GtfsList, EachRouteAndDirectionAsTheImportTakesIt) {
    Files feed = baseFeed();
    // R9 has no trips, and R2 below has a trip but no line here. Both must still be listed: R9 as
    // a route without trips, R2 by its bare id.
    feed["routes.txt"] = "route_id,route_short_name,route_long_name\n"
                         "R1,1,本線\nR9,,休止中\n";
    // T5 has an empty direction_id, so its line in the list offers --route R2 without --direction.
    feed["trips.txt"] = "route_id,trip_id,direction_id,trip_headsign\n"
                        "R1,T1,0,D橋行\nR1,T2,0,D橋行\nR1,T3,0,C台行\nR1,T4,1,A行\n"
                        "R2,T5,\n";
    feed["stop_times.txt"] = "trip_id,stop_id,stop_sequence\n"
                             "T1,A,1\nT1,B,2\nT1,C,3\nT1,D,4\n"
                             "T2,A,1\nT2,C,2\nT2,B,3\nT2,D,4\n" // as long, another pattern
                             "T3,A,1\nT3,C,2\n"
                             "T4,D,2\nT4,C,1\nT4,A,3\n"
                             "T5,B,1\nT5,C,2\n";
    QTemporaryDir dir;
    const auto folder = gtfs::Feed::open(writeFolder(dir.filePath("feed"), feed).toStdString());
    const auto routes = gtfs::listFeed(*folder);
    // Four entries: R1 in direction 0, R1 in direction 1, R9 and R2. The routes of routes.txt come
    // first and the one known just from trips.txt last.
    ASSERT_EQ(routes.size(), 4u);
    EXPECT_EQ(routes[0].trips, 3);
    EXPECT_EQ(routes[0].longest.size(), 2u);
    // The rows of T4 start with D, but C has the lowest stop_sequence.
    EXPECT_EQ(routes[1].longest.front().first, "C台"); // by stop_sequence, not by row
    // A headsign shared by several trips is shown once. T1 and T2 look alike in this list, as it
    // gives the first and last stop and they differ in between.
    EXPECT_EQ(gtfs::formatList(routes),
              QStringLiteral("route R1 \"1\" 本線\n"
                             "  --route R1 --direction 0: 3 trips (to D橋行, C台行), 2 patterns "
                             "of 4 stops; choose one:\n"
                             "    --trip T1: Aの前 → D橋\n"
                             "    --trip T2: Aの前 → D橋\n"
                             "  --route R1 --direction 1: 1 trip (to A行), 3 stops: C台 → Aの前, "
                             "trip T4\n"
                             "route R9 休止中: no trips\n"
                             "route R2\n"
                             "  --route R2: 1 trip, 2 stops: B町 → C台, trip T5\n"));

    // From the command line, the feed alone.
    const ToolRun list = hy3tool({"import-gtfs", dir.filePath("feed"), "--list"});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(list.out), gtfs::formatList(routes));
    // --list writes no file, so an -o beside it is a usage error (2), unlike a feed that cannot be
    // found (1).
    EXPECT_EQ(hy3tool({"import-gtfs", dir.filePath("feed"), "--list", "-o", "x.hy3"}).exitCode, 2);
    const ToolRun missing = hy3tool({"import-gtfs", dir.filePath("none"), "--list"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.isEmpty());
}

// A trip of `stops` stops, each its own zone, every pair at `fare` yen, or
// with `byOrigin` each stop's fares its own (so that each stop is a fare section).
Files longTrip(int stops, const std::string& fare = "200", bool byOrigin = false) {
    // With `byOrigin` false one rule without route or zones covers each pair, so the stops all pay
    // alike and make a single fare section, although each has a zone of its own.
    Files f;
    f["trips.txt"] = "route_id,trip_id\nR1,T1\n";
    std::string s = "stop_id,stop_name,zone_id\n", t = "trip_id,stop_id,stop_sequence\n";
    for (int i = 1; i <= stops; ++i) {
        s += "S" + std::to_string(i) + ",停留所" + std::to_string(i) + ",Z" + std::to_string(i) +
             "\n";
        t += "T1,S" + std::to_string(i) + "," + std::to_string(i) + "\n";
    }
    f["stops.txt"] = s;
    f["stop_times.txt"] = t;
    f["fare_attributes.txt"] = "fare_id,price\nF," + fare + "\n";
    f["fare_rules.txt"] = "fare_id\nF\n";
    // These two files replace the ones above. Stop i charges 100 + i yen to any destination, such
    // as 101 from stop 1 and 102 from stop 2, so no two neighbours share a fare section.
    if (byOrigin) {
        std::string a = "fare_id,price\n", r = "fare_id,origin_id\n";
        for (int i = 1; i <= stops; ++i) {
            a += "F" + std::to_string(i) + "," + std::to_string(100 + i) + "\n";
            r += "F" + std::to_string(i) + ",Z" + std::to_string(i) + "\n";
        }
        f["fare_attributes.txt"] = a;
        f["fare_rules.txt"] = r;
    }
    return f;
}

TEST(GtfsImport, LimitsNameTheStop) {
    Files bigFare = baseFeed();
    // 40000 is beyond 32767, the largest value a signed 16-bit fare can hold. The one rule is from
    // Z1 to Z3, so stop 3 is the first to meet it.
    bigFare["fare_attributes.txt"] += "FBIG,40000,JPY\n";
    bigFare["fare_rules.txt"] = "fare_id,route_id,origin_id,destination_id\nFBIG,R1,Z1,Z3\n";
    Files emoji = baseFeed();
    // The bus is the character that cannot be encoded; the message names it and the stop, so the
    // user can find it in the feed.
    emoji["stops.txt"] = "stop_id,stop_name,zone_id\nA,A,Z1\nB,B,Z2\nC,バス🚌前,Z3\nD,D,Z3\n";
    Files escape = baseFeed();
    escape["stops.txt"] = "stop_id,stop_name,zone_id\nA,A,Z1\nB,B\x1b[31m,Z2\nC,C,Z3\nD,D,Z3\n";
    // A trip of a million stop times, as a huge feed may hold.
    const Files huge = longTrip(1000000);
    gtfs::ImportRequest byStop{"T1", {}, -1}, zone{"T1", {}, -1}, part{"T1", {}, -1};
    byStop.tickets = gtfs::Tickets::Stop;
    // Both ends count, so 160 to 470 is 470 - 160 + 1 = 311 stops. The first one too many is 160 +
    // 301 = 461, and the message gives that number in the trip, not its place in the part.
    part.from = 160;
    part.to = 470;
    // The feeds are references, some of them to temporaries such as longTrip(302). Brace
    // initialisation of an aggregate keeps those alive as long as `cases`; with a constructor in
    // this struct they would be gone before the loop. The parts a message suggests, such as 1-301
    // and 301-302, share the stop where they meet.
    const struct {
        const char* what;
        const Files& feed;
        std::string expected;
        const gtfs::ImportRequest& request;
    } cases[] = {
        {"302 stops", longTrip(302),
         "stop 302 停留所302 (stop_id S302): a fare file holds at most 301 stops, trip \"T1\" has "
         "302 stops; import it in parts with --stops, such as --stops 1-301 and --stops 301-302",
         zone},
        {"a million stops", huge,
         "stop 302 停留所302 (stop_id S302): a fare file holds at most 301 stops, "
         "trip \"T1\" has 1000000",
         zone},
        {"311 stops of a million", huge,
         "stop 461 停留所461 (stop_id S461): a fare file holds at most 301 stops, stops 160-470 "
         "of trip \"T1\" are 311; import it in parts with --stops, such as --stops 160-460 and "
         "--stops 460-470",
         part},
        {"301 stops in one fare section", longTrip(301), "", zone},
        {"151 stops by stop", longTrip(151),
         "stop 151 停留所151 (stop_id S151): would issue ticket number 151, but a fare file has "
         "ticket numbers 1 to 150 only (trip \"T1\" has 151 stops); import a part with --stops "
         "1-150, or number the tickets by fare section with --tickets zone",
         byStop},
        {"151 fare sections", longTrip(170, "200", true),
         "stop 151 停留所151 (stop_id S151): would issue ticket number 151, but a fare file has "
         "ticket numbers 1 to 150 only (trip \"T1\" has 170 stops); import a part with --stops "
         "1-150",
         zone},
        {"150 ticket numbers", longTrip(150, "32767"), "", byStop},
        {"a fare beyond 16 bits", bigFare,
         "the fare from stop 1 Aの前 (stop_id A) to stop 3 C台 (stop_id C) is 40000 yen, more than "
         "the 32767",
         zone},
        {"a name without a code page 932 form", emoji,
         "stop 3 バス🚌前 (stop_id C): the character 🚌 has no code page 932 form", zone},
        {"a name with a control character", escape,
         "stop 2 B\x1b[31m (stop_id B): the name holds the control character U+001B", zone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = importError(c.feed, c.request);
        // An empty expectation means the import must succeed. It needs its own branch, because
        // comparing an empty beginning would accept any error. These cases sit at the limits: 301
        // stops on one ticket, and 150 tickets with a fare of 32767.
        if (c.expected.empty())
            EXPECT_EQ(error, "(no error)");
        else
            EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << error;
    }
}

TEST(GtfsImport, MalformedFeedNamesFileAndLine) {
    const struct {
        const char* file;
        std::string content;
        std::string expected;
    } cases[] = {
        {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,x\n",
         "stop_times.txt line 3: stop_sequence \"x\" is not a whole number"},
        {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,1\n",
         "stop_times.txt line 3: trip \"T1\" has stop_sequence 1 already on line 2"},
        {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,Q,2\n",
         "stop_times.txt line 3: stop_id \"Q\" is not in stops.txt"},
        {"stop_times.txt", "trip_id,stop_id\nT1,A\n",
         "stop_times.txt line 1: the header has no column stop_sequence"},
        {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT2,A,1\n",
         "stop_times.txt has no stop of trip \"T1\""},
        {"stops.txt", "stop_id,stop_name\nA,x\nA,y\n",
         "stops.txt line 3: stop_id \"A\" is there twice"},
        {"fare_attributes.txt", "fare_id,price,currency_type\nF100,100.5,JPY\n",
         "fare_attributes.txt line 2: price \"100.5\" is not a whole number of yen"},
        {"fare_attributes.txt", "fare_id,price,currency_type\nF100,1,USD\n",
         "fare_attributes.txt line 2: currency_type USD"},
        {"fare_rules.txt", "fare_id,origin_id,destination_id\nF100,Z1,Z2\nF999,Z1,Z2\n",
         "fare_rules.txt line 3: fare_id \"F999\" is not in fare_attributes.txt"},
        {"translations.txt", "a,b\n1,2\n", "translations.txt line 1: the header is neither"},
        {"trips.txt", "route_id,trip_id\n\"R1,T1\n",
         "trips.txt line 2, field 1: the quote that opens it is never closed"},
    };
    for (const auto& c : cases) {
        // The inner brackets make a std::string first; without them this would add two char
        // pointers, which does not compile.
        SCOPED_TRACE(c.file + (": " + c.content));
        Files feed = baseFeed();
        feed[c.file] = c.content;
        const std::string error = importError(feed);
        EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << error;
    }
    Files feed = baseFeed();
    // An absent file is named without a line, as is a trip that trips.txt does not have.
    feed.erase("stop_times.txt");
    EXPECT_EQ(importError(feed), "the feed has no stop_times.txt");
    EXPECT_EQ(importError(baseFeed(), {"T9", {}, -1}), "trips.txt has no trip \"T9\"");
}

TEST(GtfsImport, ReadingsFromBothTranslationLayouts) {
    // Both layouts say the same, so one expectation serves both. In the first, A is found by its
    // record_id, and B and C by the text of the name. The row for routes also matches the text C台
    // but belongs to another table, and its reading must not be taken.
    const struct {
        const char* what;
        std::string translations;
    } cases[] = {
        {"GTFS, by record_id and by field_value",
         "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
         "stops,stop_name,ja-Hrkt,えーのまえ,A,,\n"
         "stops,stop_name,en-GB,A Front,A,,\n"
         "stops,stop_name,en,A-mae,A,,\n"
         "stops,stop_name,EN-us,B Town,,,B町\n"
         "stops,stop_name,ja-Hrkt,びーまち,,,B町\n"
         "routes,route_long_name,ja-Hrkt,しーだい,,,C台\n"
         "stops,stop_name,JA-HRKT,シーダイ,,,C台\n"},
        {"GTFS-JP, by the name", "trans_id,lang,translation\nAの前,ja-Hrkt,えーのまえ\nAの前,en,A-"
                                 "mae\nB町,ja-Hrkt,びーまち\nB町,en-US,B Town\n"
                                 "\"C台\",ja-Hrkt,シーダイ\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Files feed = baseFeed();
        feed["translations.txt"] = c.translations;
        QTemporaryDir dir;
        const auto r = importFolder(dir, feed);
        const std::vector<std::pair<QString, QString>> expected{
            {"Aの前", "えーのまえ"}, {"B町", "びーまち"}, {"C台", "シーダイ"}};
        EXPECT_EQ(r.readings, expected);
        // English names beside them: a plain "en" before a regional one.
        const std::vector<std::pair<QString, QString>> english{{"Aの前", "A-mae"},
                                                               {"B町", "B Town"}};
        EXPECT_EQ(r.englishNames, english);
        EXPECT_TRUE(anyContains(r.warnings, "translations.txt has no ja-Hrkt reading of D橋"));
    }
}

TEST(GtfsImport, WordsMergeIntoAFileTheSpeechEngineReads) {
    QTemporaryDir dir;
    const QString path = dir.filePath("speech-words.txt");
    // The first name is written with a full-width Ａ and still has to match the feed's Aの前. The
    // last line has no line break, so the merge must add one before its own lines or two entries
    // would run together.
    ASSERT_TRUE(writeFile(path, "# mine\nＡの前\tえいのまえ\nみなと台,みなとだい"));
    std::vector<std::string> warnings;
    const std::vector<std::pair<QString, QString>> readings{{"Aの前", "えーのまえ"},
                                                            {"B町,北口", "びーまち、きたぐち"},
                                                            {"C台", "シーダイ"},
                                                            {"#D", "でぃー"}};
    QByteArray merged = gtfs::mergeWords(readAll(path), readings, warnings);
    // Merging again adds nothing.
    std::vector<std::string> again;
    // A user imports the same feed again after each timetable change, so lines must not pile up:
    // merging the result once more gives the same bytes.
    EXPECT_EQ(gtfs::mergeWords(merged, readings, again), merged);
    EXPECT_TRUE(merged.startsWith("# mine\nＡの前\tえいのまえ\nみなと台,みなとだい\n"));
    EXPECT_TRUE(anyContains(warnings,
                            "already reads Aの前 as えいのまえ; kept (the feed says えーのまえ)"));
    // A line that starts with # is a comment to the reader, so a reading for that name would be
    // lost silently; the merge leaves it out and warns.
    EXPECT_TRUE(anyContains(warnings, "cannot hold the reading of #D"));

    ASSERT_TRUE(writeFile(path, merged.toStdString()));
    // The engine's view differs from the file's text: the full-width Ａ has become A and the
    // katakana シーダイ hiragana. The user's own reading of Aの前 is still the one in force.
    const KanaReader::Words expected{{"Aの前", "えいのまえ"},
                                     {"みなと台", "みなとだい"},
                                     {"B町,北口", "びーまち、きたぐち"},
                                     {"C台", "しーだい"}};
    EXPECT_EQ(KanaReader::readUserWords(path), expected);

    // English names: added to the lines that lack one, each column kept
    // where the file has it, nothing added twice.
    std::vector<std::string> english;
    // One name for each situation: an entry separated by tabs, an entry separated by a comma whose
    // English name itself holds a comma, and a stop the file does not have yet.
    const std::vector<std::pair<QString, QString>> names{
        {"Aの前", "A-mae"}, {"みなと台", "Minatodai, East"}, {"E駅", "E Station"}};
    const QByteArray withEnglish = gtfs::mergeWords(merged, {}, english, names);
    EXPECT_EQ(gtfs::mergeWords(withEnglish, readings, english, names), withEnglish);
    // The line of みなと台 changes from comma to tabs, because "Minatodai, East" would otherwise split
    // into two columns.
    EXPECT_TRUE(withEnglish.startsWith("# mine\nＡの前\tえいのまえ\tA-mae\n"
                                       "みなと台\tみなとだい\tMinatodai, East\n"))
        << withEnglish.toStdString();
    // E駅 has no reading, so its second column stays empty and the English name keeps its place as
    // the third.
    EXPECT_TRUE(withEnglish.endsWith("C台,シーダイ\nE駅,,E Station\n"))
        << withEnglish.toStdString();
    ASSERT_TRUE(writeFile(path, withEnglish.toStdString()));
    // The third column does not disturb the reader, and E駅, which has no reading, gives no entry.
    EXPECT_EQ(KanaReader::readUserWords(path), expected);
}

TEST(GtfsZip, ZippedFeedsReadAsFoldersDoAndUnsafeEntriesAreRefused) {
    QTemporaryDir dir;
    const Files feed = baseFeed();
    // Feeds are zipped with their files at the top or inside one folder, and both must read alike.
    for (const std::string prefix : {"", "feed-2026/"}) {
        SCOPED_TRACE(prefix);
        const auto zipped =
            gtfs::Feed::open(writeZip(dir.filePath("feed.zip"), feed, prefix).toStdString());
        const auto r = gtfs::importFeed(*zipped, {"T1", {}, -1});
        EXPECT_EQ(names(r), (std::vector<std::string>{"Aの前", "B町", "C台", "D橋"}));
        // Stop 4 is D in Z3, so its fare from A in Z1 is 200.
        EXPECT_EQ(r.records[3].columns[0], 200);
    }

    // The cap on an unpacked file can be lowered, so the size check is tried with a few thousand
    // bytes and not with a huge archive.
    const auto tryZip = [&](const QString& path,
                            size_t cap = gtfs::kMaxFeedFileBytes) -> std::string {
        try {
            gtfs::importFeed(*gtfs::Feed::open(path.toStdString(), cap), {"T1", {}, -1});
        } catch (const gtfs::Error& e) {
            return e.what();
        }
        return "(no error)";
    };
    EXPECT_EQ(tryZip(writeZip(dir.filePath("link.zip"), feed, {}, {"stops.txt"})),
              "stops.txt: the zip entry is not a regular file");
    // A small entry that unpacks beyond the cap is refused before unpacking.
    Files bomb = feed;
    // The extra bytes are blank lines, which the CSV reader skips, so without the size check this
    // feed would import. They pack to almost nothing, so the size that counts is the unpacked one.
    bomb["stop_times.txt"] += std::string(4096, '\n');
    EXPECT_EQ(tryZip(writeZip(dir.filePath("bomb.zip"), bomb), 4000),
              "stop_times.txt: unpacks to " + std::to_string(bomb["stop_times.txt"].size()) +
                  " bytes, more than the 4000 bytes a feed file may hold");
    // Two folders holding the same file cannot both be the feed.
    const QString twice = writeZip(dir.filePath("twice.zip"), feed, "a/");
    {
        int err = 0;
        // Opened without ZIP_TRUNCATE, so b/stops.txt joins the entries under a/ instead of
        // replacing them.
        zip_t* z = zip_open(twice.toLocal8Bit().constData(), 0, &err);
        ASSERT_NE(z, nullptr);
        zip_file_add(z, "b/stops.txt", zip_source_buffer(z, "x", 1, 0), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    EXPECT_EQ(tryZip(twice), "stops.txt: the zip file holds it in more than one folder");
    // Two entries of one name: libzip will not write them, so one name is
    // patched into the other's in the bytes (local header and directory).
    {
        Files two = feed;
        two["stops.txq"] = "stop_id,stop_name\nA,偽物\n";
        QByteArray bytes = readAll(writeZip(dir.filePath("same.zip"), two));
        // Two places, the local header and the directory; another count would mean the replacement
        // below also changed something else.
        ASSERT_EQ(bytes.count("stops.txq"), 2);
        bytes.replace("stops.txq", "stops.txt");
        ASSERT_TRUE(writeFile(dir.filePath("same.zip"), bytes.toStdString()));
    }
    EXPECT_EQ(tryZip(dir.filePath("same.zip")),
              "stops.txt: the zip file holds two entries of this name");
    // An entry of 64 MiB of zeros, one endless record, is refused as soon as a
    // record grows past the cap.
    {
        Files zeros = feed;
        // 64 << 20 is 67,108,864 bytes. The expected error is the one about the record, so the
        // entry gets past the size check and the limit on a record is what stops it.
        zeros["stop_times.txt"] = "trip_id,stop_id,stop_sequence\n" + std::string(64 << 20, '\0');
        EXPECT_EQ(tryZip(writeZip(dir.filePath("zeros.zip"), zeros)),
                  "stop_times.txt line 2: a record longer than 1 MiB (is the file missing its "
                  "line breaks?)");
    }

    // The file begins with the signature of a zip entry but has no directory at its end, so
    // looking at the first bytes alone would take it for a zip file.
    ASSERT_TRUE(writeFile(dir.filePath("not.zip"), "PK\x03\x04 but not really a zip file"));
    EXPECT_EQ(tryZip(dir.filePath("not.zip")).substr(0, 14), "not a zip file");
    // Opening a FIFO for reading waits until something opens it for writing, and nothing does
    // here. If the kind of file were not checked first, the test would hang rather than fail.
    ASSERT_EQ(mkfifo(dir.filePath("fifo").toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(tryZip(dir.filePath("fifo")), "neither a folder nor a regular file");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("feed")));
    ASSERT_EQ(mkfifo(dir.filePath("feed/stops.txt").toLocal8Bit().constData(), 0600), 0);
    Files rest = feed;
    // stops.txt must be left out: writeFolder would open the FIFO of that name for writing and
    // wait for a reader.
    rest.erase("stops.txt");
    writeFolder(dir.filePath("feed"), rest);
    EXPECT_EQ(tryZip(dir.filePath("feed")), "stops.txt: ファイルではなく FIFO です");
}

namespace {

// Sets an entry's CRC and uncompressed size in both of its headers, as a
// damaged or crafted zip file may hold them.
void patchEntry(QByteArray& zip, const QByteArray& name, quint32 crc, quint32 size) {
    // Zip headers store numbers with the lowest byte first, whatever the machine: 0x01020304 goes
    // in as 04 03 02 01.
    const auto put32 = [&](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The offsets count from each header's signature, and the directory's header has its fields at
    // other places than the local one. Both are patched, so the two copies agree and a reader
    // cannot notice the change by comparing them.
    for (const auto& [signature, nameAt, crcAt, sizeAt] :
         {std::tuple{QByteArray("PK\x03\x04"), 30, 14, 22}, {QByteArray("PK\x01\x02"), 46, 16, 24}})
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 1))
            if (zip.mid(at + nameAt, name.size()) == name) {
                put32(at + crcAt, crc);
                put32(at + sizeAt, size);
            }
}

} // namespace

// A zip entry is good only when its stream ends where its sizes say and its
// CRC-32 matches: a damaged stop_times.txt that still parses would import a
// trip cut short without a word.
TEST(GtfsZip, ADamagedEntryIsRefusedByName) {
    QTemporaryDir dir;
    const Files feed = longTrip(10);
    const std::string& times = feed.at("stop_times.txt");
    // An offset at the start of a line, so the text before it is the header and five whole stops:
    // valid CSV that would import without complaint.
    const size_t cut = times.find("T1,S6,"); // after the fifth stop's line
    const auto crcOf = [](const std::string& bytes) {
        return static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                                          static_cast<uInt>(bytes.size())));
    };
    const auto tryZip = [&](zip_int32_t method, quint32 crc, quint32 size) -> std::string {
        const QString path = dir.filePath("feed.zip");
        int err = 0;
        zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        for (const auto& [name, bytes] : feed) {
            const zip_int64_t i = zip_file_add(
                z, name.c_str(), zip_source_buffer(z, bytes.data(), bytes.size(), 0), 0);
            // Set outright, because libzip otherwise chooses the method itself, and the cases need
            // to know whether an entry is stored or deflated.
            zip_set_file_compression(z, static_cast<zip_uint64_t>(i), method, 0);
        }
        EXPECT_EQ(zip_close(z), 0);
        QByteArray bytes = readAll(path);
        // Patched after closing, since libzip works out the true CRC and size itself while it
        // writes.
        patchEntry(bytes, "stop_times.txt", crc, size);
        EXPECT_TRUE(writeFile(path, bytes.toStdString()));
        try {
            const auto r = gtfs::importFeed(*gtfs::Feed::open(path.toStdString()), {"T1", {}, -1});
            // The number of stops shows whether an import was complete: a damaged entry that
            // slipped through would read "5 stops".
            return std::to_string(r.records.size()) + " stops";
        } catch (const gtfs::Error& e) {
            return e.what();
        }
    };
    const quint32 whole = crcOf(times), part = crcOf(times.substr(0, cut));
    const quint32 full = static_cast<quint32>(times.size()), shortened = static_cast<quint32>(cut);
    // Run first with the true values, where the patch changes nothing. This proves that the
    // refusals below come from the damage and not from the patching or the method.
    EXPECT_EQ(tryZip(ZIP_CM_DEFLATE, whole, full), "10 stops");
    EXPECT_EQ(tryZip(ZIP_CM_STORE, whole, full), "10 stops");
    // In the second case size and CRC agree with each other and with the first five stops, so a
    // CRC check alone would pass; what gives it away is that the packed stream goes on after that
    // size. Flipping one bit with ^ 1 is enough for a wrong CRC.
    const struct {
        const char* what;
        zip_int32_t method;
        quint32 crc, size;
    } damaged[] = {
        {"deflated, its size cut at a line break", ZIP_CM_DEFLATE, whole, shortened},
        {"deflated, its size and CRC those of the first five stops", ZIP_CM_DEFLATE, part,
         shortened},
        {"deflated, its size beyond the stream's end", ZIP_CM_DEFLATE, whole, full + 10},
        {"deflated, its CRC wrong", ZIP_CM_DEFLATE, whole ^ 1, full},
        {"stored, its size cut at a line break", ZIP_CM_STORE, whole, shortened},
        {"stored, its CRC wrong", ZIP_CM_STORE, whole ^ 1, full},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        const std::string said = tryZip(d.method, d.crc, d.size);
        // Position 0 asks for the message to begin with the entry's name; the reason after the
        // colon may differ from case to case.
        EXPECT_EQ(said.rfind("stop_times.txt: the zip entry is damaged: ", 0), 0u) << said;
    }
}

class ImportGtfsCli : public ::testing::Test {
protected:
    QString at(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(ImportGtfsCli, WritesFareFileCsvAndWordsAtomically) {
    Files feed = baseFeed();
    // Just A has a reading, so the run must succeed with a warning that names the other three, and
    // the words file gets one line.
    feed["translations.txt"] = "trans_id,lang,translation\nAの前,ja-Hrkt,えーのまえ\n";
    const QString zip = writeZip(at("feed.zip"), feed);
    const ToolRun run =
        hy3tool({"import-gtfs", zip, "--trip", "T1", "-o", at("5.hy3"), "--words", at("w.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, at("5.hy3").toLocal8Bit() +
                           ": 4 stops of trip T1 (route R1), ticket numbers 1 to 3\n");
    EXPECT_TRUE(
        run.err.contains("warning: translations.txt has no ja-Hrkt reading of B町, C台, D橋"));
    StopTable table;
    // LoadFareData finds the file by folder and route name, so this also shows that 5.hy3 can be
    // loaded as route 5.
    ASSERT_EQ(LoadFareData(table, dir.path(), "5", 1).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(table[4].TicketNumber, 3) << "C台 and D橋 share zone Z3";
    EXPECT_EQ(table[4].column(1), 200);
    EXPECT_EQ(readAll(at("w.txt")), QByteArray("Aの前,えーのまえ\n"));

    // The same trip, now found by route and direction, with the ticket numbering spelled out and
    // CSV as output.
    const ToolRun csv = hy3tool({"import-gtfs", zip, "--route", "R1", "--direction", "0",
                                 "--tickets", "zone", "--csv", "-o", at("5.csv")});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    // Turned back into a fare file, the CSV gives the very bytes of the first run. So the CSV
    // loses nothing, and numbering by fare section is what the first run did by default.
    EXPECT_EQ(hy3::writeHy3(hy3::readCsv(readAll(at("5.csv")))), readAll(at("5.hy3")));

    // Failures leave the files as they were and no temporary file behind.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const QByteArray old = readAll(at("5.hy3"));
    // The new stop comes last, with sequence 50 and a name that has no code page 932 form, so the
    // import gets as far as stop 5 before it fails.
    feed["stops.txt"] += "E,🚌,Z1\n";
    feed["stop_times.txt"] += "T1,E,50\n";
    Files twoPatterns = baseFeed();
    twoPatterns["trips.txt"] += "R1,WD,T2,0\n";
    // T2 runs T1's stops backwards in the same direction: two patterns of four stops, hence the
    // request to choose.
    twoPatterns["stop_times.txt"] += "T2,D,1\nT2,C,2\nT2,B,3\nT2,A,4\n";
    const struct {
        QStringList args;
        const char* expected;
    } cases[] = {
        {{writeFolder(at("bad"), feed), "--trip", "T1"}, "stop 5 🚌 (stop_id E): the character"},
        {{zip, "--trip", "nope"}, "trips.txt has no trip \"nope\""},
        {{writeFolder(at("two"), twoPatterns), "--route", "R1", "--direction", "0"},
         "choose one with --trip:\n  --trip T1  Aの前 - B町 - C台 - D橋\n  --trip T2  D橋 - C台 - "
         "B町 - Aの前\n"},
        {{at("5.csv"), "--trip", "T1"}, "not a zip file"},
        {{at("missing.zip"), "--trip", "T1"}, "ファイルまたはフォルダーが見つかりません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The runs name the two files that are already there, so a run that wrote before it had
        // checked everything would change them.
        const ToolRun r = hy3tool(QStringList{"import-gtfs"} + c.args +
                                  QStringList{"-o", at("5.hy3"), "--words", at("w.txt")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.startsWith("hy3tool: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.expected)) << r.err.toStdString();
    }
    EXPECT_EQ(readAll(at("5.hy3")), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);

    // In order: no trip or route, both at once, a direction other than 0 or 1, a direction beside
    // a trip, an unknown way to number tickets, a range that runs backwards, one that starts at 0,
    // one without an end, and no -o. These are mistakes in the command itself, so the exit code is
    // 2 and not 1.
    for (const QStringList& misuse :
         {QStringList{zip, "-o", at("x.hy3")},
          QStringList{zip, "--trip", "T1", "--route", "R1", "-o", at("x.hy3")},
          QStringList{zip, "--route", "R1", "--direction", "2", "-o", at("x.hy3")},
          QStringList{zip, "--trip", "T1", "--direction", "0", "-o", at("x.hy3")},
          QStringList{zip, "--trip", "T1", "--tickets", "zones", "-o", at("x.hy3")},
          QStringList{zip, "--trip", "T1", "--stops", "5-3", "-o", at("x.hy3")},
          QStringList{zip, "--trip", "T1", "--stops", "0-3", "-o", at("x.hy3")},
          QStringList{zip, "--trip", "T1", "--stops", "7", "-o", at("x.hy3")},
          QStringList{zip, "--trip", "T1"}})
        EXPECT_EQ(hy3tool(QStringList{"import-gtfs"} + misuse).exitCode, 2)
            << misuse.join(' ').toStdString();
}

// A file named twice, once to read and once to write, would be read after it
// was overwritten or lose what it held: refused before anything is read.
TEST_F(ImportGtfsCli, RefusesOneFileNamedTwice) {
    const QString zip = writeZip(at("feed.zip"), baseFeed());
    ASSERT_EQ(hy3tool({"import-gtfs", zip, "--trip", "T1", "-o", at("a7.hy3")}).exitCode, 0);
    ASSERT_TRUE(QFile::link(at("a7.hy3"), at("link.hy3")));
    const QByteArray route = readAll(at("a7.hy3")), feed = readAll(zip);
    // The files clash by a different spelling, through a symbolic link, with the feed itself, and
    // by a path through a subfolder to a file that does not exist yet. The last one cannot be
    // found by comparing existing files.
    const struct {
        QStringList args;
        const char* said;
    } cases[] = {
        {{"-o", at("a7.hy3"), "--words", dir.path() + "/./a7.hy3"}, "-o "},
        {{"-o", at("link.hy3"), "--words", at("a7.hy3")}, "--words "},
        {{"-o", zip}, "the feed "},
        {{"-o", at("new.hy3"), "--words", at("sub/../new.hy3")}, "--words "},
    };
    // Made before the loop, since sub/../new.hy3 leads nowhere as long as sub is missing.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun r = hy3tool(QStringList{"import-gtfs", zip, "--trip", "T1"} + c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains("are the same file")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        // The bytes of route and feed are compared after each case, so a refusal that came after
        // the writing had begun would not pass.
        EXPECT_EQ(readAll(at("a7.hy3")), route);
        EXPECT_EQ(readAll(zip), feed);
        EXPECT_FALSE(QFile::exists(at("new.hy3")));
    }
}

// The fare file and its words are one result: when the words cannot be
// written (a full disk here), the fare file is not written either.
TEST_F(ImportGtfsCli, AllOutputsOrNone) {
    FullDisk disk;
    // The test needs a small disk it can fill; where none can be mounted it is skipped with the
    // reason and does not fail.
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    Files feed = baseFeed();
    feed["translations.txt"] = "trans_id,lang,translation\nAの前,ja-Hrkt,えーのまえ\n";
    const QString zip = writeZip(at("feed.zip"), feed);
    ASSERT_TRUE(writeAll(at("a7.hy3"), "old"));
    // The words go to the full disk and the fare file to a normal one. Writing the fare file would
    // succeed by itself, so it stays old only if the tool holds it back until both can be written.
    const QString words = disk.filePath("a7-words.txt");
    // Written before the disk is filled, as there would be no room for it afterwards.
    ASSERT_TRUE(writeAll(words, "old"));
    ASSERT_TRUE(disk.fill());
    const ToolRun r =
        hy3tool({"import-gtfs", zip, "--trip", "T1", "-o", at("a7.hy3"), "--words", words});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(words.toUtf8() + ": ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("no file was written")) << r.err.toStdString();
    // The line that reports the stops must not come out before the files are really in place.
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(readAll(at("a7.hy3")), "old");
    EXPECT_EQ(readAll(words), "old");
    // No temporary file may stay beside the fare file, not even a hidden one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"a7.hy3", "feed.zip"}));
}

TEST(DemoRouteFromOpenData, LoadsAndItsNamesReadAsTheFeedSays) {
    StopTable table;
    const LoadResult loaded =
        LoadFareData(table, QStringLiteral(DEMO_BUILT), QStringLiteral("7"), 1);
    ASSERT_EQ(loaded.outcome, LoadOutcome::Loaded) << loaded.description.toStdString();
    EXPECT_EQ(loaded.recordCount, 10);
    EXPECT_EQ(table[1].Name, QStringLiteral("港町駅前"))
        << "the platform's own name, not its station's";
    EXPECT_EQ(table[10].Name, QStringLiteral("山寺温泉"));
    // Two stops to a zone, each zone a fare section of its own.
    EXPECT_EQ(table[10].TicketNumber, 5);
    // Ticket 1 is issued in the first zone, ticket 5 in the last. Stop 9 shares stop 10's zone, so
    // column 5 holds the 180 yen for a ride within one zone.
    EXPECT_EQ(table[10].column(1), 350);
    EXPECT_EQ(table[10].column(5), 180);

    const QString words = QStringLiteral(DEMO_BUILT "/7-words.txt");
    EXPECT_EQ(KanaReader::readUserWords(words).size(), 10u);
    auto reader = KanaReader::create({}, nullptr, words);
    // An ASSERT, because the lines below use the pointer.
    ASSERT_NE(reader, nullptr);
    // The word from the file has to be found inside a sentence, and the particle は is read わ
    // there.
    EXPECT_EQ(reader->reading(QStringLiteral("次は、新田です。")),
              QStringLiteral("つぎわ、にったです。"));
    EXPECT_EQ(reader->reading(QStringLiteral("東雲町")), QStringLiteral("しののめちょう"));
    // Without the file MeCab reads it otherwise, so the file is what puts it right.
    EXPECT_EQ(KanaReader::create()->reading(QStringLiteral("次は、新田です。")),
              QStringLiteral("つぎわ、しんでんです。"));
}

} // namespace
