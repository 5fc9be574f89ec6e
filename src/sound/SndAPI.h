#pragma once

#include "fare/CtlPorts.h"

#include <QString>

#include <functional>

// What a sound file is played as, from the last three characters of its path.
enum class SoundKind { None, Wave, Midi };

// "WAV" → Wave, "MID" → Midi, anything else → None; the three characters are
// upper-cased and their blanks trimmed, so "x.wav", "X.WAV" and "xwav" are
// all Wave while "x.wave" and "x.midi" are not played.
SoundKind soundKindOf(const QString& path);

// One audio device per channel, as the media service kept them: channel
// 0..3 stands for "S1".."S4".
class AudioChannels {
public:
    virtual ~AudioChannels() = default;
    virtual void close(int channel) = 0;
    // Failures (unreadable or undecodable file, no device) leave the channel
    // closed; a later play on it stays silent.
    virtual void openWave(int channel, const QString& path) = 0;
    virtual void openMidi(int channel, const QString& path) = 0;
    // From the start; with `wait` returns when the sound has played out.
    virtual void play(int channel, bool wait) = 0;
    virtual void stop(int channel) = 0;
};

// mdlSndAPI: the four sound channels "S1".."S4", as the control panel and
// the route operations drive them.
class SndAPI : public SoundChannelsPort {
public:
    explicit SndAPI(AudioChannels& channels);

    // Blocking sleeps of the wait mode; tests replace them.
    std::function<void(int ms)> sleepMs;

    // Plays `path` on channel `key`. A missing file or an empty path returns
    // before anything else, so a sound already playing on the channel goes on.
    void PlaySnd(const QString& path, const QString& key, bool wait, qint16 pause);
    void PlaySnd(const QString& path, const QString& key, bool wait) override {
        PlaySnd(path, key, wait, 0);
    }
    // Closes S1, S2, S3 and S4 in this order.
    void CloseSndAll() override;

    // 0..3 for "S1".."S4", -1 for any other key.
    static int channelOf(const QString& key);

private:
    AudioChannels& channels_;
};
