#pragma once

// A route taken from a GTFS(-JP) feed by the same import as `hy3tool
// import-gtfs`, for the editor to open as a new, unsaved route.

#include "hy3tool/GtfsImport.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace edit {

struct ImportedRoute {
    std::vector<hy3::Record> records;
    // Stop names with the readings and English names the feed gives them, for
    // the route's words file.
    std::vector<std::pair<QString, QString>> readings;
    std::vector<std::pair<QString, QString>> englishNames;
    QStringList warnings;
    // Its announcements are to be made from its stops, to be saved with it.
    bool announcements = false;
};

// The route of `request` in the feed at `feedPath` (a zip file or its
// folder), or nullopt with why not in `why`.
std::optional<ImportedRoute> importGtfsRoute(const QString& feedPath,
                                             const gtfs::ImportRequest& request, QString* why);

// <folder>/<route>tp.csv for the route file <folder>/<route>.hy3 (or .csv).
QString routeTapePathOf(const QString& routeFile);

} // namespace edit
