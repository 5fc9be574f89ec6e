#pragma once

#include "fare/Ports.h"
#include "sound/SndAPI.h"
#include "sound/SpeechEngine.h"

#include <QString>
#include <QStringList>

#include <array>

// How long the sounds and speeches of a trip on a simulated clock last.
class SoundLengths {
public:
    virtual ~SoundLengths() = default;
    // The length of the file at `path` as the channels would play it, in
    // milliseconds; -1 when they would not play it at all.
    virtual qint64 soundMs(SoundKind kind, const QString& path) = 0;
    // How long the voice takes to say `text`.
    virtual qint64 speechMs(const QString& text) = 0;
};

// The four sound channels of a trip on a simulated clock: each play lasts
// what `lengths` says and its end is told to `ends` at that time; a play cut
// off (closed, stopped, replaced) ends when it is cut, as on the mixer.
// Under SndAPI, so that what plays is chosen by the program's own rules.
class SimulatedChannels : public AudioChannels {
public:
    SimulatedChannels(TripClock& clock, SoundLengths& lengths, SoundEnds& ends);
    ~SimulatedChannels() override;

    void close(int channel) override;
    void openWave(int channel, const QString& path) override;
    void openMidi(int channel, const QString& path) override;
    SoundPlay play(int channel) override;
    void stop(int channel) override;

    // The play under way on `channel`, 0 for none.
    quint64 playing(int channel) const { return slots_.at(static_cast<size_t>(channel)).play; }

private:
    struct Slot {
        qint64 lengthMs = -1; // of the open sound, -1 for none
        quint64 play = 0;
        int end = 0; // the clock's job that ends it
    };
    void open(int channel, SoundKind kind, const QString& path);
    void cut(Slot& s);

    TripClock& clock_;
    SoundLengths& lengths_;
    SoundEnds& ends_;
    std::array<Slot, 4> slots_{};
    quint64 next_ = 0;
};

// The speech engine of a trip on a simulated clock: each speech lasts what
// `lengths` says and its end is told to `ends` then, unless it is stopped or
// replaced first. What it was given is kept.
class SimulatedSpeech : public SpeechEngine {
public:
    SimulatedSpeech(TripClock& clock, SoundLengths& lengths, SoundEnds& ends);
    ~SimulatedSpeech() override;

    quint64 speak(const QString& text) override;
    void stop() override;
    SpeechSettings settings() const override { return settings_; }
    void setSettings(const SpeechSettings& s) override { settings_ = s; }
    bool saveSettings() const override { return false; }
    void setRouteStops(const QStringList& stops) override { routeStops_ = stops; }

    // Every text given to speak, in order.
    const QStringList& spoken() const { return spoken_; }
    const QStringList& routeStops() const { return routeStops_; }

private:
    TripClock& clock_;
    SoundLengths& lengths_;
    SoundEnds& ends_;
    SpeechSettings settings_;
    QStringList spoken_;
    QStringList routeStops_;
    quint64 next_ = 0;
    int end_ = 0;
};
