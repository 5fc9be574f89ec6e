/*
 * Finds the operating system's name in an os-release file, with Qt's product name as the last
 * resort. GetOsInfo chooses the path, GetOsInfoFrom scans the first 64 KiB line by line, and
 * unquote strips each value; an unreadable file leaves both names empty and so ends at the Qt
 * fallback.
 */
#include "companion/OsInfo.h"

#include "companion/UserFile.h"

#include <QFile>
#include <QSysInfo>

namespace {

// os-release values may be quoted with " or ' and use backslash escapes.
QString unquote(QString v) {
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
        v = v.mid(1, v.size() - 2);
        QString out;
        for (qsizetype i = 0; i < v.size(); ++i) {
            // A backslash at the very end has nothing to escape and is kept.
            if (v[i] == u'\\' && i + 1 < v.size())
                ++i;
            out += v[i];
        }
        return out;
    }
    return v;
}

} // namespace

QString GetOsInfoFrom(const QString& path) {
    QString pretty, name;
    if (const auto data = UserFile::readHead(path, 64 * 1024)) {
        for (const QByteArray& line : data->split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq <= 0)
                continue;
            const QByteArray key = line.left(eq).trimmed();
            const QString value = unquote(QString::fromUtf8(line.mid(eq + 1)));
            // When a key is repeated, its last line wins, even with an empty value.
            if (key == "PRETTY_NAME")
                pretty = value;
            else if (key == "NAME")
                name = value;
        }
    }
    if (!pretty.isEmpty())
        return pretty;
    if (!name.isEmpty())
        return name;
    return QSysInfo::prettyProductName();
}

QString GetOsInfo() {
    if (QFile::exists(QStringLiteral("/etc/os-release")))
        return GetOsInfoFrom(QStringLiteral("/etc/os-release"));
    return GetOsInfoFrom(QStringLiteral("/usr/lib/os-release"));
}
