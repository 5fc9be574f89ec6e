#pragma once

// One trip of a GTFS(-JP) feed as a route's fare data: its stops in running
// order, their ticket numbers by fare section (or stop k issuing ticket k),
// the adult zone fares from fare_rules.txt, and the kana readings of the stop
// names from translations.txt.

#include "GtfsCsv.h"
#include "GtfsFeed.h"
#include "Hy3Csv.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gtfs {

enum class Tickets {
    Zone, // consecutive stops with the same fares to every later stop share a number
    Stop, // stop k issues ticket k
};

struct ImportRequest {
    std::string tripId;         // a trip, or:
    std::string routeId;        // the longest stop pattern of this route's trips
    int direction = -1;         // in this direction_id; -1: the route's trips carry none
    bool readings = true;       // read translations.txt: kana readings and English names
    bool readingsWarned = true; // name the stops without a kana reading
    Tickets tickets = Tickets::Zone;
    int from = 0, to = 0;    // only stops from..to of the trip (1-based, inclusive); 0: all
    bool symmetric = false;  // a zone pair without a rule takes the reverse pair's
    bool shortNames = false; // names without a trailing bracketed pole or platform
};

struct ImportResult {
    std::string tripId, routeId;
    std::vector<hy3::Record> records;
    std::vector<QString> names; // the stop names in running order
    // Stop name and its kana reading, each name once, in running order.
    std::vector<std::pair<QString, QString>> readings;
    // Stop name and its English name (translations.txt, "en" or "en-*"), the
    // same way.
    std::vector<std::pair<QString, QString>> englishNames;
    std::vector<std::string> warnings; // one line each
    int ticketCount = 0;               // the highest ticket number issued
};

// Throws Error for a malformed feed, a trip or route that is not there, two
// longest stop patterns of the same length (the message lists them with a
// trip id each) or a result beyond the fare file's limits.
ImportResult importFeed(Feed& feed, const ImportRequest& request);

// The words file `existing` (UTF-8 lines "表記,よみ,English name", as
// sound/WordsFile.h splits them) with the lines for `readings` and
// `englishNames` added that it does not hold yet. A word it already holds
// keeps its reading and English name (a different one is warned about); a
// column its line lacks is filled in, and every other line stays as it was.
QByteArray mergeWords(const QByteArray& existing,
                      const std::vector<std::pair<QString, QString>>& readings,
                      std::vector<std::string>& warnings,
                      const std::vector<std::pair<QString, QString>>& englishNames = {});

// The paths a command was given, each with what it is for ("-o", "the feed").
struct NamedPath {
    std::string role;
    QString path;
};

// When two of `paths` name one file (see UserFile::sameFile; empty paths are
// skipped), a line saying which two, for a command that would otherwise read
// one of them after writing the other over it.
std::optional<std::string> sameFileClash(const std::vector<NamedPath>& paths);

// `hy3tool import-gtfs ARGS...`: `args` are the words after "import-gtfs".
// Writes every output whole or none of them (see writeFilesAtomically).
// Returns the exit status.
int runImportGtfs(const QStringList& args);

extern const char kImportGtfsUsage[];

} // namespace gtfs
