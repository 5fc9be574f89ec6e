#pragma once

#include "sound/MidiStream.h"
#include "sound/SndAPI.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

class MixerDevice;
struct Mix_Chunk;

// The sound channels S1..S4 on the mixer: WAV decoded by SDL_mixer when
// opened, MIDI rendered by FluidSynth on the channel's own worker while it
// plays (a long song would otherwise hold the caller for seconds), so that
// open and play return at once; the device tells each play's end.
class MixerChannels : public AudioChannels {
public:
    // The largest sound file read: six minutes of CD sound.
    static constexpr qint64 kMaxWaveBytes = 64 * 1024 * 1024;

    explicit MixerChannels(MixerDevice& device);
    ~MixerChannels() override;

    void close(int channel) override;
    void openWave(int channel, const QString& path) override;
    void openMidi(int channel, const QString& path) override;
    SoundPlay play(int channel) override;
    void stop(int channel) override;

    // Length of the WAV open on `channel` in milliseconds, 0 when none is.
    int openLengthMs(int channel) const;
    // The channel's MIDI stream, null before its first MIDI file.
    MidiStream* midiStream(int channel) { return slots_[channel].stream.get(); }

private:
    struct Slot {
        Mix_Chunk* chunk = nullptr;
        QByteArray midi;                    // the open MIDI file; empty when none
        std::unique_ptr<MidiStream> stream; // kept across files: its synth loads once
    };

    MixerDevice& device_;
    Slot slots_[4];
};
