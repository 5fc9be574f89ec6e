/*
 * Runs the import and repacks its result for the editor, turning a std::exception from either step
 * into nullopt and a message.
 */
#include "GtfsRoute.h"

#include <QFile>

namespace edit {

// `why` must not be null; it is written on failure only.
std::optional<ImportedRoute> importGtfsRoute(const QString& feedPath,
                                             const gtfs::ImportRequest& request, QString* why) {
    try {
        auto feed = gtfs::Feed::open(QFile::encodeName(feedPath).toStdString());
        gtfs::ImportResult result = gtfs::importFeed(*feed, request);
        ImportedRoute out;
        out.records = std::move(result.records);
        // Readings stay empty unless the request asked for them.
        if (request.readings)
            out.readings = std::move(result.readings);
        for (const std::string& w : result.warnings)
            out.warnings << QString::fromStdString(w);
        return out;
    } catch (const std::exception& e) {
        *why = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

} // namespace edit
