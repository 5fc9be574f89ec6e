/*
 * Reads a route from disk and writes it back, with the ending of the name choosing the CSV or the
 * fare format both ways. Failures of the file layer and errors thrown by the format code both
 * leave here as text to show, so callers of the two functions need not catch hy3::Error.
 */
#include "RouteFiles.h"

#include "companion/AtomicWriter.h"
#include "companion/ControlText.h"
#include "companion/UserFile.h"
#include "fare/FareFormat.h"

#include <QFileInfo>

namespace edit {

namespace {

QString describeRead(UserFile::Error e) {
    switch (e) {
    case UserFile::Error::Missing:
        return QStringLiteral("ファイルがありません");
    case UserFile::Error::Folder:
        return QStringLiteral("フォルダーです");
    case UserFile::Error::NotRegular:
        return QStringLiteral("通常のファイルではありません");
    case UserFile::Error::TooLarge:
        return QStringLiteral("運賃データとしては大きすぎます");
    case UserFile::Error::Unreadable:
    case UserFile::Error::None:
        break;
    }
    // Reached for Unreadable and None alike, so the caller gets some text for either.
    return QStringLiteral("読み込めません");
}

} // namespace

QString shownName(const QString& path) {
    return ShowControls(QFileInfo(path).fileName());
}

bool isCsvPath(const QString& path) {
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

// `why` is written without a test on each failure, so it must not be null; on success it is left
// alone.
std::optional<std::vector<hy3::Record>> openRoute(const QString& path, QString* why) {
    const bool csv = isCsvPath(path);
    UserFile::Failure failure;
    const auto bytes =
        UserFile::read(path, csv ? hy3::kMaxCsvBytes : FareFormat::kMaxUsefulBytes + 1, &failure);
    if (!bytes) {
        *why = describeRead(failure.error);
        return std::nullopt;
    }
    try {
        return csv ? hy3::readCsv(*bytes) : hy3::readHy3(*bytes);
    } catch (const hy3::Error& error) {
        *why = QString::fromUtf8(error.what());
        return std::nullopt;
    }
}

// The bytes are built in full before the path is touched: a route that cannot be encoded returns
// its error with the old file as it was.
std::optional<QString> saveRoute(const QString& path, const std::vector<hy3::Record>& records) {
    QByteArray bytes;
    try {
        bytes = isCsvPath(path) ? hy3::writeCsv(records) : hy3::writeHy3(records);
    } catch (const hy3::Error& e) {
        return QString::fromUtf8(e.what());
    }
    return writeFileAtomically(path, bytes);
}

} // namespace edit
