/*
 * Runs a feed import for the editor, turning exceptions into a message and the result into Qt
 * types, and derives the path of a route's announcement file.
 */
#include "GtfsRoute.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace edit {

// `why` is written only on failure and must not be null.
std::optional<ImportedRoute> importGtfsRoute(const QString& feedPath,
                                             const gtfs::ImportRequest& request, QString* why) {
    try {
        auto feed = gtfs::Feed::open(QFile::encodeName(feedPath).toStdString());
        gtfs::ImportResult result = gtfs::importFeed(*feed, request);
        ImportedRoute out;
        out.records = std::move(result.records);
        // Both name lists stay empty unless the request asked for readings.
        if (request.readings) {
            out.readings = std::move(result.readings);
            out.englishNames = std::move(result.englishNames);
        }
        for (const std::string& w : result.warnings)
            out.warnings << QString::fromStdString(w);
        return out;
    } catch (const std::exception& e) {
        *why = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

QString routeTapePathOf(const QString& routeFile) {
    if (routeFile.isEmpty())
        return {};
    const QFileInfo info(routeFile);
    // Only the last suffix is dropped: routes/a.b.hy3 gives routes/a.btp.csv.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("tp.csv"));
}

} // namespace edit
