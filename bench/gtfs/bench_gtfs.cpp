// Importing one trip from a large feed: 1,000,000 stop times (40 routes of
// 1,000 trips of 25 stops) and 10,000 fare rules (100 × 100 zones). Goal: at
// most 2 s and 300 MB for `hy3tool import-gtfs`, measured on the command
// itself (wall time and peak resident memory of the process).
//
// Numbering tickets by fare section: a trip of 301 stops (three to a zone) in
// a feed of 200,000 fare rules (400 × 500 zones). Goal: at most twice the time
// of numbering by stop, and at most 300 MB for the command. Numbering by stop
// takes 150 stops at most, so both are timed on stops 1-150 as well as zone
// numbering on the whole trip.
//
// Listing a feed's routes (`import-gtfs --list`) of 200,000 stop times: at
// most 1 s for the command.
#include "GtfsFeed.h"
#include "GtfsImport.h"
#include "GtfsList.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Appends the parts in one string. GCC 12 at -O3 warns falsely (-Wrestrict)
// on chains of `"literal" + std::string&&`, which CI treats as an error.
template <typename... Parts> std::string cat(const Parts&... parts) {
    std::string s;
    (s.append(std::string_view(parts)), ...);
    return s;
}

constexpr int kRoutes = 40, kTripsPerRoute = 1000, kStopsPerTrip = 25, kZones = 100;

QTemporaryDir* folder = nullptr;

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string feedPath() {
    if (folder)
        return folder->path().toStdString();
    folder = new QTemporaryDir;
    const std::string dir = folder->path().toStdString();
    std::string s = "stop_id,stop_name,stop_lat,stop_lon,zone_id\n";
    for (int i = 0; i < kRoutes * kStopsPerTrip; ++i)
        s += cat("S", std::to_string(i), ",停留所", std::to_string(i), ",35.0,139.0,Z",
                 std::to_string(i % kZones), "\n");
    writeText(dir + "/stops.txt", s);
    std::string trips = "route_id,service_id,trip_id,direction_id\n";
    std::string times =
        "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type\n";
    times.reserve(60u * kRoutes * kTripsPerRoute * kStopsPerTrip);
    for (int r = 0; r < kRoutes; ++r)
        for (int t = 0; t < kTripsPerRoute; ++t) {
            const std::string trip = cat("R", std::to_string(r), "-", std::to_string(t));
            trips += cat("R", std::to_string(r), ",WD,", trip, ",0\n");
            for (int k = 0; k < kStopsPerTrip; ++k) {
                const int minute = 360 + t + 2 * k;
                char clock[16];
                std::snprintf(clock, sizeof clock, "%02d:%02d:00", minute / 60, minute % 60);
                times +=
                    cat(trip, ",", clock, ",", clock, ",S", std::to_string(r * kStopsPerTrip + k),
                        ",", std::to_string(k + 1), ",0,0\n");
            }
        }
    writeText(dir + "/trips.txt", trips);
    writeText(dir + "/stop_times.txt", times);
    std::string attributes = "fare_id,price,currency_type,payment_method,transfers\n";
    for (int d = 0; d < kZones; ++d)
        attributes += cat("F", std::to_string(d), ",", std::to_string(170 + 10 * d), ",JPY,0,0\n");
    writeText(dir + "/fare_attributes.txt", attributes);
    std::string rules = "fare_id,route_id,origin_id,destination_id\n";
    for (int o = 0; o < kZones; ++o)
        for (int d = 0; d < kZones; ++d)
            rules += cat("F", std::to_string(std::abs(o - d)), ",,Z", std::to_string(o), ",Z",
                         std::to_string(d), "\n");
    writeText(dir + "/fare_rules.txt", rules);
    return dir;
}

// The library call alone, in this process.
void BM_ImportOneTrip(benchmark::State& state) {
    const std::string feed = feedPath();
    const gtfs::ImportRequest request =
        state.range(0) ? gtfs::ImportRequest{{}, "R20", 0} : gtfs::ImportRequest{"R20-500", {}, -1};
    for (auto _ : state) {
        const auto opened = gtfs::Feed::open(feed);
        const auto result = gtfs::importFeed(*opened, request);
        if (result.records.size() != kStopsPerTrip)
            state.SkipWithError("wrong stop count");
        benchmark::DoNotOptimize(result.records.data());
    }
    state.SetLabel(state.range(0) ? "--route R20 --direction 0" : "--trip R20-500");
}
BENCHMARK(BM_ImportOneTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs hy3tool with `args`; false when it fails. Sets its wall time and peak
// resident memory.
bool runHy3tool(const std::vector<std::string>& args, double& ms, double& rssMb) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(127);
        std::vector<char*> argv{const_cast<char*>("hy3tool")};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(HY3TOOL, argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rssMb = usage.ru_maxrss / 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The command as users run it: wall time and peak resident memory of the process.
void BM_Hy3toolImportGtfs(benchmark::State& state) {
    const std::string feed = feedPath();
    const std::string out = folder->filePath("out.hy3").toStdString();
    double worstMs = 0, worstRssMb = 0;
    for (auto _ : state) {
        double ms = 0, rssMb = 0;
        if (!runHy3tool({"import-gtfs", feed, "--route", "R20", "--direction", "0", "-o", out}, ms,
                        rssMb))
            state.SkipWithError("hy3tool failed");
        worstMs = std::max(worstMs, ms);
        worstRssMb = std::max(worstRssMb, rssMb);
    }
    state.counters["worst_wall_ms"] = worstMs;
    state.counters["peak_rss_mb"] = worstRssMb;
    state.SetLabel(worstMs <= 2000 && worstRssMb <= 300 ? "goal met (<= 2000 ms, <= 300 MB)"
                                                        : "GOAL MISSED (<= 2000 ms, <= 300 MB)");
}
BENCHMARK(BM_Hy3toolImportGtfs)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kLongStops = 301, kOrigins = 400, kDestinations = 500;

QTemporaryDir* rulesFolder = nullptr;

// One trip of 301 stops, three to a zone, and a rule for every one of
// 400 × 500 zone pairs, priced by the distance between the zones.
std::string manyRulesFeed() {
    if (rulesFolder)
        return rulesFolder->path().toStdString();
    rulesFolder = new QTemporaryDir;
    const std::string dir = rulesFolder->path().toStdString();
    std::string s = "stop_id,stop_name,zone_id\n", t = "trip_id,stop_id,stop_sequence\n";
    for (int i = 0; i < kLongStops; ++i) {
        s += cat("S", std::to_string(i), ",停留所", std::to_string(i), ",Z", std::to_string(i / 3),
                 "\n");
        t += cat("LONG,S", std::to_string(i), ",", std::to_string(i + 1), "\n");
    }
    writeText(dir + "/stops.txt", s);
    writeText(dir + "/stop_times.txt", t);
    writeText(dir + "/trips.txt", "route_id,trip_id\nL,LONG\n");
    std::string attributes = "fare_id,price,currency_type\n";
    for (int d = 0; d < kDestinations; ++d)
        attributes += cat("F", std::to_string(d), ",", std::to_string(150 + 10 * d), ",JPY\n");
    writeText(dir + "/fare_attributes.txt", attributes);
    std::string rules = "fare_id,route_id,origin_id,destination_id\n";
    rules.reserve(40u * kOrigins * kDestinations);
    for (int o = 0; o < kOrigins; ++o)
        for (int d = 0; d < kDestinations; ++d)
            rules += cat("F", std::to_string(std::abs(o - d)), ",L,Z", std::to_string(o), ",Z",
                         std::to_string(d), "\n");
    writeText(dir + "/fare_rules.txt", rules);
    return dir;
}

double importMs(const std::string& feed, const gtfs::ImportRequest& request, size_t stops,
                benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    const auto opened = gtfs::Feed::open(feed);
    const auto result = gtfs::importFeed(*opened, request);
    if (result.records.size() != stops)
        state.SkipWithError("wrong stop count");
    benchmark::DoNotOptimize(result.records.data());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Zone numbering against stop numbering, each over the same stops.
void BM_ZoneNumberingOfALongTrip(benchmark::State& state) {
    const std::string feed = manyRulesFeed();
    gtfs::ImportRequest whole{"LONG", {}, -1}, zonePart = whole, stopPart = whole;
    zonePart.from = stopPart.from = 1;
    zonePart.to = stopPart.to = 150;
    stopPart.tickets = gtfs::Tickets::Stop;
    double zoneWhole = 0, zone150 = 0, stop150 = 0;
    for (auto _ : state) {
        zoneWhole += importMs(feed, whole, kLongStops, state);
        zone150 += importMs(feed, zonePart, 150, state);
        stop150 += importMs(feed, stopPart, 150, state);
    }
    const double runs = static_cast<double>(state.iterations());
    double ms = 0, rssMb = 0;
    if (!runHy3tool({"import-gtfs", feed, "--trip", "LONG", "-o",
                     rulesFolder->filePath("long.hy3").toStdString()},
                    ms, rssMb))
        state.SkipWithError("hy3tool failed");
    state.counters["zone_301_ms"] = zoneWhole / runs;
    state.counters["zone_150_ms"] = zone150 / runs;
    state.counters["stop_150_ms"] = stop150 / runs;
    state.counters["zone_301_vs_stop_150"] = zoneWhole / stop150;
    state.counters["zone_150_vs_stop_150"] = zone150 / stop150;
    state.counters["command_peak_rss_mb"] = rssMb;
    const bool met = zoneWhole <= 2 * stop150 && rssMb <= 300;
    state.SetLabel(met ? "goal met (<= 2x stop numbering, <= 300 MB)"
                       : "GOAL MISSED (<= 2x stop numbering, <= 300 MB)");
}
BENCHMARK(BM_ZoneNumberingOfALongTrip)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kListRoutes = 20, kListTrips = 100, kListStops = 50; // × 2 directions: 200,000 rows

QTemporaryDir* listFolder = nullptr;

// A feed of 200,000 stop times to list: 20 routes, each 100 trips of 50
// stops a direction.
std::string listedFeed() {
    if (listFolder)
        return listFolder->path().toStdString();
    listFolder = new QTemporaryDir;
    const std::string dir = listFolder->path().toStdString();
    std::string routes = "route_id,route_short_name,route_long_name\n", s = "stop_id,stop_name\n";
    std::string trips = "route_id,service_id,trip_id,direction_id,trip_headsign\n";
    std::string times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    for (int r = 0; r < kListRoutes; ++r) {
        routes +=
            cat("R", std::to_string(r), ",", std::to_string(r), ",系統", std::to_string(r), "\n");
        for (int d = 0; d < 2; ++d)
            for (int t = 0; t < kListTrips; ++t) {
                const std::string trip =
                    cat("R", std::to_string(r), "-", std::to_string(d), "-", std::to_string(t));
                trips += cat("R", std::to_string(r), ",WD,", trip, ",", std::to_string(d),
                             d ? ",駅前\n" : ",終点\n");
                for (int k = 0; k < kListStops; ++k) {
                    const int stop = d ? kListStops - 1 - k : k;
                    times += cat(trip, ",08:00:00,08:00:00,S", std::to_string(r), "-",
                                 std::to_string(stop), ",", std::to_string(k + 1), "\n");
                }
            }
        for (int k = 0; k < kListStops; ++k)
            s += cat("S", std::to_string(r), "-", std::to_string(k), ",停留所", std::to_string(k),
                     "\n");
    }
    writeText(dir + "/routes.txt", routes);
    writeText(dir + "/stops.txt", s);
    writeText(dir + "/trips.txt", trips);
    writeText(dir + "/stop_times.txt", times);
    return dir;
}

// import-gtfs --list of that feed, as users run it. Goal: at most 1 s.
void BM_Hy3toolListFeed(benchmark::State& state) {
    const std::string feed = listedFeed();
    double worstMs = 0, worstRssMb = 0;
    for (auto _ : state) {
        double ms = 0, rssMb = 0;
        if (!runHy3tool({"import-gtfs", feed, "--list"}, ms, rssMb))
            state.SkipWithError("hy3tool failed");
        worstMs = std::max(worstMs, ms);
        worstRssMb = std::max(worstRssMb, rssMb);
    }
    const auto opened = gtfs::Feed::open(feed);
    state.counters["choices"] = static_cast<double>(gtfs::listFeed(*opened).size());
    state.counters["stop_times"] = 2.0 * kListRoutes * kListTrips * kListStops;
    state.counters["worst_wall_ms"] = worstMs;
    state.counters["peak_rss_mb"] = worstRssMb;
    state.SetLabel(worstMs <= 1000 ? "goal met (<= 1000 ms)" : "GOAL MISSED (<= 1000 ms)");
}
BENCHMARK(BM_Hy3toolListFeed)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
