#include "sound/SpeechSettings.h"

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
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(QStringLiteral("voice/rate"), rate);
    ini.setValue(QStringLiteral("voice/pitch"), pitch);
    ini.setValue(QStringLiteral("voice/volume"), volume);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString SpeechSettings::routeWordsPath(const QString& tapeFile) {
    const QFileInfo info(tapeFile);
    const QString name = info.fileName();
    if (!name.endsWith(QLatin1String("tp.csv"), Qt::CaseInsensitive) || name.size() <= 6)
        return {};
    return info.dir().filePath(name.left(name.size() - 6) + QStringLiteral("-words.txt"));
}
