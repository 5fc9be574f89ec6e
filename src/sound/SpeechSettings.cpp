#include "sound/SpeechSettings.h"

#include "companion/AtomicWriter.h"
#include "companion/UserFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <map>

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

bool SpeechSettings::save(const QString& path) const {
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Written as QSettings would write it, but through the checked writer:
    // QSettings saves with QSaveFile, which can empty the file on a full disk.
    const QByteArray ini = QStringLiteral("[voice]\nrate=%1\npitch=%2\nvolume=%3\n")
                               .arg(rate)
                               .arg(pitch)
                               .arg(volume)
                               .toUtf8();
    return !writeFileAtomically(path, ini);
}

QString SpeechSettings::routeWordsPath(const QString& tapeFile) {
    const QFileInfo info(tapeFile);
    const QString name = info.fileName();
    if (!name.endsWith(QLatin1String("tp.csv"), Qt::CaseInsensitive) || name.size() <= 6)
        return {};
    return info.dir().filePath(name.left(name.size() - 6) + QStringLiteral("-words.txt"));
}
