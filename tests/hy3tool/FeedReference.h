#pragma once

// What a small made-up feed says, read plainly from its files (they hold no
// quotes), for the tests' own reckoning of what every rider pays. The rules
// there name two zones each; none leaves a zone empty.

#include "GtfsImport.h"
#include "Hy3Csv.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace reference {

using Row = std::map<std::string, std::string>;

inline std::vector<Row> table(const QString& path) {
    QFile f(path);
    std::vector<Row> rows;
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    std::vector<std::string> header;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        std::vector<std::string> cells;
        for (const QByteArray& cell : line.split(','))
            cells.push_back(cell.toStdString());
        if (header.empty()) {
            header = cells;
            continue;
        }
        Row row;
        for (size_t i = 0; i < header.size(); ++i)
            row[header[i]] = i < cells.size() ? cells[i] : std::string();
        rows.push_back(row);
    }
    return rows;
}

struct Feed {
    std::vector<std::string> stopIds, zones; // the trip's stops in running order
    std::map<std::pair<std::string, std::string>, std::set<long>> prices; // by origin, destination
    long flat = -1; // the one price of a feed without fare_rules.txt
    bool symmetric = false;

    // What a rider from stop i to stop k (0-based) pays by the feed.
    long fare(size_t i, size_t k) const {
        if (flat >= 0)
            return flat;
        auto it = prices.find({zones[i], zones[k]});
        if (it == prices.end() && symmetric)
            it = prices.find({zones[k], zones[i]});
        return it == prices.end() ? 0 : *it->second.begin(); // the lowest when they disagree
    }
};

// Stops `from`..`to` (1-based; 0: all) of trip `tripId` of the feed in `folder`.
inline Feed feed(const QString& folder, const std::string& tripId, size_t from = 0, size_t to = 0) {
    Feed f;
    std::map<long, std::string> bySequence;
    for (const Row& r : table(folder + "/stop_times.txt"))
        if (r.at("trip_id") == tripId)
            bySequence[std::stol(r.at("stop_sequence"))] = r.at("stop_id");
    std::map<std::string, std::string> zoneOf;
    for (const Row& r : table(folder + "/stops.txt"))
        zoneOf[r.at("stop_id")] = r.count("zone_id") ? r.at("zone_id") : "";
    for (const auto& [sequence, id] : bySequence) {
        f.stopIds.push_back(id);
        f.zones.push_back(zoneOf[id]);
    }
    if (from > 0) {
        f.stopIds = {f.stopIds.begin() + from - 1, f.stopIds.begin() + to};
        f.zones = {f.zones.begin() + from - 1, f.zones.begin() + to};
    }
    std::map<std::string, long> price;
    for (const Row& r : table(folder + "/fare_attributes.txt"))
        price[r.at("fare_id")] = std::stol(r.at("price"));
    const auto rules = table(folder + "/fare_rules.txt");
    if (rules.empty() && !QFile::exists(folder + "/fare_rules.txt") && price.size() == 1)
        f.flat = price.begin()->second;
    for (const Row& r : rules)
        f.prices[{r.at("origin_id"), r.at("destination_id")}].insert(price.at(r.at("fare_id")));
    return f;
}

// At every stop, under the ticket number each earlier stop issued, the fare
// from there; nothing under a number no earlier stop issued. Numbers start at
// 1 and rise by one where a stop's fares onward differ from the stop before
// (zone), or at every stop (stop).
inline void expectEveryRiderPays(const std::vector<hy3::Record>& records, const Feed& feed,
                                 gtfs::Tickets tickets) {
    const size_t n = feed.stopIds.size();
    ASSERT_EQ(records.size(), n);
    ASSERT_EQ(records[0].ticket, 1);
    for (size_t k = 1; k < n; ++k) {
        SCOPED_TRACE("stop " + std::to_string(k + 1));
        bool sameOnward = tickets == gtfs::Tickets::Zone;
        for (size_t j = k + 1; j < n; ++j)
            sameOnward = sameOnward && feed.fare(k - 1, j) == feed.fare(k, j);
        EXPECT_EQ(records[k].ticket, records[k - 1].ticket + (sameOnward ? 0 : 1));
    }
    for (size_t k = 0; k < n; ++k)
        for (int t = 1; t <= hy3::kColumns; ++t) {
            long expected = 0;
            for (size_t i = 0; i < k; ++i)
                if (records[i].ticket == t)
                    expected = feed.fare(i, k);
            EXPECT_EQ(records[k].columns[static_cast<size_t>(t - 1)], expected)
                << "stop " << k + 1 << ", ticket " << t;
            for (size_t i = 0; i < k; ++i) {
                if (records[i].ticket != t)
                    continue;
                EXPECT_EQ(feed.fare(i, k), expected)
                    << "riders of ticket " << t << " from stop " << i + 1 << " to " << k + 1
                    << " would pay differently";
            }
        }
}

} // namespace reference
