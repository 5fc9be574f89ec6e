#pragma once

#include "sound/OfflineSound.h"
#include "sound/SimulatedSound.h"
#include "sound/SpeechSettings.h"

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
class RenderedLengths : public SoundLengths {
public:
    explicit RenderedLengths(SpeechSettings voice = {});
    ~RenderedLengths() override;

    qint64 soundMs(SoundKind kind, const QString& path) override;
    qint64 speechMs(const QString& text) override;

    // A little over 7 characters a second, the pace of recorded bus
    // announcements.
    static qint64 estimatedSpeechMs(const QString& text) { return text.size() * 140; }

private:
    qint64 ms(const std::unique_ptr<OfflineClip>& clip) const;

    OfflineSound sound_;
    std::unique_ptr<KanaReader> reader_;
    SpeechSettings voice_;
    std::map<std::pair<SoundKind, QString>, qint64> sounds_;
    std::map<QString, qint64> speeches_;
};
