#pragma once

#include "sound/SpeechSettings.h"

#include <QString>
#include <QStringList>

#include <optional>

// The text-to-speech engine of the announcements, as mdlK_Tape and the
// voice's adjustment dialog use it. No window: the dialog is the caller's.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    // Starts reading `text` out and returns at once. The speech's id: its end
    // is told with it (SoundEnds::speechEnded, through whoever listens to the
    // engine's sound), unless it is stopped first.
    virtual quint64 speak(const QString& text) = 0;
    // Ends any speech in progress at once.
    virtual void stop() = 0;
    // The engine's status value, when it has one; -1 asks for one more stop.
    virtual std::optional<qint32> status() const { return std::nullopt; }
    // The voice used from the next speak on.
    virtual SpeechSettings settings() const = 0;
    virtual void setSettings(const SpeechSettings& s) = 0;
    // The route's own readings file from the next speak on (a missing file:
    // none); read at once, so a later change of the file waits for the next
    // route set.
    virtual void setRouteWordsFile(const QString& path) { (void)path; }
    // The stop names of the route just set (see KanaReader::setRouteStops);
    // empty when none is set.
    virtual void setRouteStops(const QStringList& stops) { (void)stops; }
    // Announcements whose place names tell where the route runs when its
    // stops are not known (see KanaReader::setRouteNames).
    virtual void setRouteTexts(const QStringList& texts) { (void)texts; }
    // Keeps the current settings for the next start; false when that failed.
    virtual bool saveSettings() const = 0;
};
