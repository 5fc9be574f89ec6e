#pragma once

// The sound side of a trip recorded as a video: the sound room's simulated
// channels and speech on the trip's clock, so that each sound and speech
// lasts what the program's own decoders, synth and voice make of it, and,
// while recording, each one handed to a mix at the very time it starts and
// taken away where it is cut off.

#include "sound/OfflineSound.h"
#include "sound/RenderedLengths.h"
#include "sound/SimulatedSound.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

// Where a recorded trip's sound goes as the trip plays it, at the time the
// trip's clock stands at: channels 0..3 are S1..S4, OfflineSound's speech
// channel the voice.
class TripMix {
public:
    virtual ~TripMix() = default;
    // `clip` plays on `channel` from now on, instead of what played there.
    virtual void start(int channel, std::unique_ptr<OfflineClip> clip) = 0;
    // `channel` falls silent from now on.
    virtual void cut(int channel) = 0;
};

// A clip of exactly `frames` frames: the sound's own, cut there or followed
// by silence, so that the mix ends a sound where the trip's clock ends it.
std::unique_ptr<OfflineClip> ExactClip(std::unique_ptr<OfflineClip> clip, std::int64_t frames);

// The four channels, each play lasting what `lengths` says. A file that the
// channels play as nothing is named once with why (silent in the video, as
// in the program).
class TripChannels : public AudioChannels {
public:
    // `sound` makes the clips handed to `mix`; both null for a trip that is
    // only timed.
    TripChannels(TripClock& clock, RenderedLengths& lengths, SoundEnds& ends,
                 OfflineSound* sound = nullptr, TripMix* mix = nullptr);

    void close(int channel) override;
    void openWave(int channel, const QString& path) override;
    void openMidi(int channel, const QString& path) override;
    SoundPlay play(int channel) override;
    void stop(int channel) override;

    // "FILE: why" for each file that played as nothing, in the order met.
    const QStringList& silentFiles() const { return silent_; }

private:
    void open(int channel, SoundKind kind, const QString& path);

    RenderedLengths& lengths_;
    OfflineSound* sound_;
    TripMix* mix_;
    SimulatedChannels timed_;
    struct Open {
        SoundKind kind = SoundKind::None;
        QString path;
    };
    std::array<Open, 4> open_{};
    QSet<QString> named_;
    QStringList silent_;
};

// The voice: each speech read with the route's readings as the program's
// speech engine reads it (the route's words file and stops handed over at
// each route set), lasting what the voice takes to say it.
class TripVoice : public SimulatedSpeech {
public:
    TripVoice(TripClock& clock, RenderedLengths& lengths, SoundEnds& ends,
              OfflineSound* sound = nullptr, TripMix* mix = nullptr);
    ~TripVoice() override;

    quint64 speak(const QString& text) override;
    void stop() override;
    void setRouteWordsFile(const QString& path) override;
    void setRouteStops(const QStringList& stops) override;

private:
    RenderedLengths& lengths_;
    OfflineSound* sound_;
    TripMix* mix_;
};
