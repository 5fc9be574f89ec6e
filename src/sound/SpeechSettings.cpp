/*
 * Keeps the rate, pitch and volume of the voice in a small ini file and works out where the lists
 * of word readings lie. The user's files sit in the configuration folder, while a route's list
 * sits beside its announcement file. Loading forces each value into its range; saving writes the
 * members as they stand.
 */
#include "sound/SpeechSettings.h"

#include "companion/AtomicWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

QString SpeechSettings::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/rid860/speech.ini");
}

QString SpeechSettings::defaultWordsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/rid860/speech-words.txt");
}

SpeechSettings SpeechSettings::load(const QString& path) {
    SpeechSettings s;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return s;
    QSettings ini(path, QSettings::IniFormat);
    // Text that is not a number converts to 0, so a rate of "abc" ends as the minimum 80, not as
    // the default 175.
    s.rate =
        std::clamp(ini.value(QStringLiteral("voice/rate"), s.rate).toInt(), kMinRate, kMaxRate);
    s.pitch =
        std::clamp(ini.value(QStringLiteral("voice/pitch"), s.pitch).toInt(), kMinPitch, kMaxPitch);
    s.volume = std::clamp(ini.value(QStringLiteral("voice/volume"), s.volume).toInt(), kMinVolume,
                          kMaxVolume);
    return s;
}

bool SpeechSettings::save(const QString& path) const {
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Written as QSettings reads it, but through the checked writer: QSettings
    // saves with QSaveFile, which can empty the file on a full disk.
    const QByteArray ini = QStringLiteral("[voice]\nrate=%1\npitch=%2\nvolume=%3\n")
                               .arg(rate)
                               .arg(pitch)
                               .arg(volume)
                               .toUtf8();
    // The writer's result is true on failure, hence the negation.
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
