#pragma once

#include "sound/MidiStream.h"
#include "sound/SndAPI.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class MixerDevice;
struct Mix_Chunk;

// The sound channels S1..S4 on the mixer: a WAV decoded and converted to the
// device's format on the channel's own worker once it is opened, and kept
// for the next open of the same, unchanged file (a press of a button opens
// its sound each time); MIDI rendered by FluidSynth on the channel's own
// worker while it plays (a long song would otherwise hold the caller for
// seconds). Open and play return at once: a play of a WAV not decoded yet
// starts when it is; the device tells each play's end.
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

    // Length of the WAV open on `channel` in milliseconds, 0 when none is
    // or it is still being decoded.
    int openLengthMs(int channel) const;
    // How many WAV files were decoded so far, for tests.
    int wavesDecoded() const { return decoded_; }
    // The channel's MIDI stream, null before its first MIDI file.
    MidiStream* midiStream(int channel) { return slots_[channel].stream.get(); }

private:
    // One WAV file decoded, shared with the worker that decodes it.
    struct Wave;
    struct Slot {
        std::shared_ptr<Wave> wave; // the last WAV opened, kept after a close
        bool waveOpen = false;
        std::thread worker;                 // the wave's decoding
        QByteArray midi;                    // the open MIDI file; empty when none
        std::unique_ptr<MidiStream> stream; // kept across files: its synth loads once
    };
    // Stops the slot's wave (and its decoding) and lets it go.
    void dropWave(Slot& s, int channel);

    MixerDevice& device_;
    Slot slots_[4];
    std::atomic<int> decoded_{0};
};
