#include "GtfsRoute.h"

#include "hy3tool/AnnounceCommand.h"

#include "companion/AtomicWriter.h"
#include "companion/Cp932.h"
#include "companion/UserFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace edit {

std::optional<ImportedRoute> importGtfsRoute(const QString& feedPath,
                                             const gtfs::ImportRequest& request, QString* why) {
    try {
        auto feed = gtfs::Feed::open(QFile::encodeName(feedPath).toStdString());
        gtfs::ImportResult result = gtfs::importFeed(*feed, request);
        ImportedRoute out;
        out.records = std::move(result.records);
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
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("tp.csv"));
}

AnnouncementsWritten writeRouteAnnouncements(const QString& routeFile,
                                             const std::vector<hy3::Record>& records,
                                             const QByteArray& words) {
    const QString path = routeTapePathOf(routeFile);
    const QString name = QFileInfo(path).fileName();
    // A file that is there may be the user's own: it is never replaced here.
    if (UserFile::exists(path))
        return {QStringLiteral("%1 はすでにあるので、放送データは作りませんでした").arg(name)};
    announce::Route route;
    for (const hy3::Record& r : records)
        route.stops << Cp932::decodeLenient(r.name);
    route.number = announce::routeNumberOf(routeFile);
    route.words = announce::readWords(words);
    try {
        const announce::Announcements made =
            announce::makeAnnouncements(route, announce::builtInTemplate());
        const announce::TapeFile file = announce::encodeAnnouncements(made, route);
        if (const auto why = writeFileAtomically(path, file.bytes))
            return {QStringLiteral("%1 に書けません: %2").arg(name, *why), true};
        QString said = QStringLiteral("放送データ %1 を停留所から作りました（%2 件）")
                           .arg(name)
                           .arg(made.entries.size());
        if (!file.encodingNote.isEmpty())
            said += QStringLiteral("。UTF-8 で書きました: ") + file.encodingNote;
        return {said};
    } catch (const announce::Error& e) {
        return {QStringLiteral("放送データを作れません: %1").arg(QString::fromUtf8(e.what())),
                true};
    }
}

} // namespace edit
