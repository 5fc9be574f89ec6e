#include "sound/SpeechSettings.h"

#include "companion/AtomicWriter.h"
#include "companion/UserFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

QString SpeechSettings::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/rid860/speech.ini");
}

QString SpeechSettings::defaultWordsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/rid860/speech-words.txt");
}

namespace {

// The "[voice]" group of the file as QSettings would read it: "key=value"
// lines, blanks around either trimmed, ';' and '#' lines comments.
std::map<QString, QString> voiceKeys(const QByteArray& bytes) {
    std::map<QString, QString> keys;
    bool inVoice = false;
    for (const QString& raw : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inVoice = line.mid(1, line.size() - 2).trimmed() == QLatin1String("voice");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inVoice && eq > 0)
            keys[line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    return keys;
}

} // namespace

SpeechSettings SpeechSettings::load(const QString& path) {
    SpeechSettings s;
    const auto bytes = UserFile::read(path, kMaxFileBytes);
    if (!bytes)
        return s;
    const auto keys = voiceKeys(*bytes);
    // A key that is there but no number reads as 0, as it always has.
    const auto value = [&](const char* key, int fallback, int lo, int hi) {
        const auto it = keys.find(QLatin1String(key));
        return std::clamp(it == keys.end() ? fallback : it->second.toInt(), lo, hi);
    };
    s.rate = value("rate", s.rate, kMinRate, kMaxRate);
    s.pitch = value("pitch", s.pitch, kMinPitch, kMaxPitch);
    s.volume = value("volume", s.volume, kMinVolume, kMaxVolume);
    return s;
}

namespace {

// `old` with the voice's keys set to `values`: each line that holds one of
// them in a "[voice]" group rewritten, the ones it lacks added at the end
// of its first "[voice]" group (or in a new one). Every other line, group,
// key and comment stays byte for byte: the file may hold what another
// version or the user put there.
QByteArray withVoiceKeys(const QByteArray& old,
                         const std::vector<std::pair<QString, int>>& values) {
    std::vector<bool> written(values.size(), false);
    QStringList out;
    bool inVoice = false, sawVoice = false;
    qsizetype firstVoiceEnd = -1; // where the first group's missing keys go
    const QStringList lines =
        old.isEmpty() ? QStringList() : QString::fromUtf8(old).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& raw = lines[i];
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            if (inVoice && firstVoiceEnd < 0)
                firstVoiceEnd = out.size();
            inVoice = line.mid(1, line.size() - 2).trimmed() == QLatin1String("voice");
            sawVoice = sawVoice || inVoice;
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); inVoice && eq > 0) {
            const QString key = line.left(eq).trimmed();
            const auto it = std::find_if(values.begin(), values.end(),
                                         [&](const auto& v) { return v.first == key; });
            if (it != values.end()) {
                // Every line of the key: the last is the one a reader keeps.
                const QString end =
                    raw.endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString();
                out << QStringLiteral("%1=%2").arg(key).arg(it->second) + end;
                written[static_cast<size_t>(it - values.begin())] = true;
                continue;
            }
        }
        out << raw;
    }
    // The text ended with a line feed: its last, empty piece is not a line.
    const bool endsWithLineFeed = !old.isEmpty() && old.endsWith('\n');
    if (endsWithLineFeed)
        out.removeLast();
    if (inVoice && firstVoiceEnd < 0)
        firstVoiceEnd = out.size();
    // Lines added end as the file's own lines do.
    const QString end = old.contains("\r\n") ? QStringLiteral("\r") : QString();
    QStringList missing;
    for (size_t k = 0; k < values.size(); ++k)
        if (!written[k])
            missing << QStringLiteral("%1=%2").arg(values[k].first).arg(values[k].second) + end;
    if (!sawVoice) {
        missing.prepend(QStringLiteral("[voice]") + end);
        firstVoiceEnd = out.size();
    } else {
        // Before the blank lines that end the group.
        while (firstVoiceEnd > 0 && out[firstVoiceEnd - 1].trimmed().isEmpty())
            --firstVoiceEnd;
    }
    for (qsizetype k = 0; k < missing.size(); ++k)
        out.insert(firstVoiceEnd + k, missing[k]);
    return (out.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

} // namespace

bool SpeechSettings::save(const QString& path) const {
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // What the file holds besides the voice's three keys is kept; a file
    // that is there but cannot be read is left alone rather than replaced
    // by what little is known of it.
    UserFile::Failure why;
    const auto old = UserFile::read(path, kMaxFileBytes, &why);
    if (!old && why.error != UserFile::Error::Missing)
        return false;
    // Written as QSettings would read it, but through the checked writer:
    // QSettings saves with QSaveFile, which can empty the file on a full disk.
    const QByteArray ini =
        withVoiceKeys(old.value_or(QByteArray()), {{QStringLiteral("rate"), rate},
                                                   {QStringLiteral("pitch"), pitch},
                                                   {QStringLiteral("volume"), volume}});
    return !writeFileAtomically(path, ini);
}

QString SpeechSettings::routeWordsPath(const QString& tapeFile) {
    const QFileInfo info(tapeFile);
    const QString name = info.fileName();
    // "12tp.csv" gives "12-words.txt"; a bare "tp.csv" has no route name before the suffix and
    // gives an empty path.
    if (!name.endsWith(QLatin1String("tp.csv"), Qt::CaseInsensitive) || name.size() <= 6)
        return {};
    return info.dir().filePath(name.left(name.size() - 6) + QStringLiteral("-words.txt"));
}
