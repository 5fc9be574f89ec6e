#pragma once

#include "sound/OfflineSound.h"
#include "sound/SimulatedSound.h"
#include "sound/SpeechSettings.h"

#include <QStringList>

#include <map>
#include <memory>
#include <utility>

class KanaReader;

// The lengths of a simulated trip's sounds as the program would play them,
// from the sound a trip made offline mixes (OfflineSound): a WAV file's
// samples, a MIDI file as FluidSynth renders it, a speech as the voice says
// its reading with `voice`. Files the channels would not play are -1.
// Without MeCab's dictionary or the voice, a speech lasts as long as its
// characters take at an announcer's pace. Each file and each text is
// measured once, so that the same trip comes out the same every time.
//
// A route's own readings and stops change how its announcements are read;
// given as the program's speech engine is given them at a route set, they
// make each speech as long as the program's, and a speech is measured once
// for each route's readings.
class RenderedLengths : public SoundLengths {
public:
    // `wordsPath`: the user's own words file (none when empty).
    explicit RenderedLengths(SpeechSettings voice = {}, const QString& wordsPath = {});
    ~RenderedLengths() override;

    qint64 soundMs(SoundKind kind, const QString& path) override;
    qint64 speechMs(const QString& text) override;

    // As SpeechEngine::setRouteWordsFile and setRouteStops: the speeches
    // measured from now on are read with them.
    void setRouteWordsFile(const QString& path);
    void setRouteStops(const QStringList& stops);
    // What the speeches are read and spoken with, for mixing them as measured;
    // the reader is null without MeCab's dictionary.
    KanaReader* reader() { return reader_.get(); }
    const SpeechSettings& voice() const { return voice_; }

    // A little over 7 characters a second, the pace of recorded bus
    // announcements.
    static qint64 estimatedSpeechMs(const QString& text) { return text.size() * 140; }

private:
    qint64 ms(const std::unique_ptr<OfflineClip>& clip) const;

    OfflineSound sound_;
    std::unique_ptr<KanaReader> reader_;
    SpeechSettings voice_;
    std::map<std::pair<SoundKind, QString>, qint64> sounds_;
    QString wordsFile_;
    QStringList stops_;
    // By the route's readings (its words file and stops), then the text.
    std::map<std::pair<QString, QString>, qint64> speeches_;
};
