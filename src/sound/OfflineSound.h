#pragma once

// The sound of a trip made without an audio device, as fast as the machine
// allows: the same WAV decoder and converter as the mixer's, the same MIDI
// synth, the same voice and readings as the speech engine, mixed on five
// channels (S1..S4 and the speech channel) the way the mixer adds them. For
// the trip written as a video, which must sound as the program does on a
// machine with no sound card.
//
// Sounds are kept in their source form (a WAV's own samples, the voice's
// mono speech) and converted to the output a piece at a time, and a MIDI song
// is rendered block by block as it is mixed, so what is held stays small
// whatever the trip's length.

#include "sound/SpeechSettings.h"

#include <QString>

#include <cstdint>
#include <memory>

class KanaReader;

// One sound ready to be mixed from its start.
class OfflineClip {
public:
    virtual ~OfflineClip() = default;
    // Its length at the output's rate, in sample frames; 0 for nothing to play.
    virtual std::int64_t frames() const = 0;
    // Copies its next `count` stereo frames (fewer at its end) into `out`;
    // returns how many.
    virtual int read(std::int16_t* out, int count) = 0;
};

class OfflineSound {
public:
    static constexpr int kChannels = 5; // S1..S4, then speech
    static constexpr int kSpeechChannel = 4;
    static constexpr int kOutChannels = 2;

    explicit OfflineSound(int rate = 48000);
    ~OfflineSound();
    OfflineSound(const OfflineSound&) = delete;
    OfflineSound& operator=(const OfflineSound&) = delete;

    int rate() const { return rate_; }

    // The sounds a channel may play. Null for a file that the program would
    // play as nothing (missing, not a regular file, not WAV or MIDI, too long
    // by its header); `why` then says what it was, for the user.
    std::unique_ptr<OfflineClip> wave(const QString& path, QString* why = nullptr);
    std::unique_ptr<OfflineClip> midi(const QString& path, QString* why = nullptr);
    // `text` read by `reader` and spoken with `settings` by the Japanese voice,
    // its English parts by the English one; null when the voice cannot be had.
    std::unique_ptr<OfflineClip> speech(KanaReader& reader, const QString& text,
                                        const SpeechSettings& settings, QString* why = nullptr);

    // From the next frame mixed on, `channel` plays `clip` from its start
    // instead of what it played; null stops the channel.
    void play(int channel, std::unique_ptr<OfflineClip> clip);
    // The next `count` frames of the mix, interleaved stereo.
    void mix(std::int16_t* out, int count);
    // The frames mixed so far.
    std::int64_t position() const { return mixed_; }
    // True while some channel has sound left to give.
    bool playing() const;

private:
    struct Voice {
        std::unique_ptr<OfflineClip> clip;
        std::int64_t played = 0;
    };
    const int rate_;
    Voice voices_[kChannels];
    std::int64_t mixed_ = 0;
};
