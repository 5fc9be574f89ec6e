#pragma once

#include "fare/CtlPorts.h"

#include <QString>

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
    // From the start, returning at once: the play whose end the back-end
    // tells (SoundBackend::setEndListener); nothing plays when no sound is
    // open on the channel.
    virtual SoundPlay play(int channel) = 0;
    virtual void stop(int channel) = 0;
};

// mdlSndAPI: the four sound channels "S1".."S4", as the control panel and
// the route operations drive them.
class SndAPI : public SoundChannelsPort {
public:
    explicit SndAPI(AudioChannels& channels);

    // Plays `path` on channel `key` and returns at once. A missing file or an
    // empty path returns before anything else, so a sound already playing on
    // the channel goes on. With `wait` the caller waits for the play's end
    // and then `pause` milliseconds (the play says so); it never blocks here.
    SoundPlay PlaySnd(const QString& path, const QString& key, bool wait, qint16 pause);
    SoundPlay PlaySnd(const QString& path, const QString& key, bool wait) override {
        return PlaySnd(path, key, wait, 0);
    }
    // Closes S1, S2, S3 and S4 in this order.
    void CloseSndAll() override;

    // 0..3 for "S1".."S4", -1 for any other key.
    static int channelOf(const QString& key);

private:
    AudioChannels& channels_;
};
