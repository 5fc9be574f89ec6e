#pragma once

#include "sound/MidiRenderer.h"
#include "sound/SndAPI.h"

#include <cstdint>
#include <vector>

class MixerDevice;
struct Mix_Chunk;

// The sound channels S1..S4 on the mixer: WAV decoded by SDL_mixer, MIDI
// rendered to PCM by FluidSynth when opened, so that opening does the slow
// part and playing starts at once.
class MixerChannels : public AudioChannels {
public:
    explicit MixerChannels(MixerDevice& device);
    ~MixerChannels() override;

    void close(int channel) override;
    void openWave(int channel, const QString& path) override;
    void openMidi(int channel, const QString& path) override;
    void play(int channel, bool wait) override;
    void stop(int channel) override;

    // Length of what is open on `channel` in milliseconds, 0 when nothing is.
    int openLengthMs(int channel) const;
    MidiRenderer& midi() { return midi_; }

private:
    struct Slot {
        Mix_Chunk* chunk = nullptr;
        std::vector<std::int16_t> pcm; // owned here for a rendered MIDI
    };

    MixerDevice& device_;
    MidiRenderer midi_;
    Slot slots_[4];
};
