#include "sound/MixerChannels.h"

#include "companion/UserFile.h"
#include "sound/MixerDevice.h"
#include "sound/WavFile.h"

#include <QFile>

#include <SDL_mixer.h>

namespace {
// A wait for a play's end never outlasts its sound by more than this, even if
// the audio thread stalls.
constexpr int kWaitSlackMs = 2000;
} // namespace

MixerChannels::MixerChannels(MixerDevice& device) : device_(device) {}

MixerChannels::~MixerChannels() {
    for (int ch = 0; ch < 4; ++ch)
        close(ch);
}

void MixerChannels::close(int channel) {
    Slot& s = slots_[channel];
    device_.halt(channel);
    device_.freeChunk(s.chunk);
    s.chunk = nullptr;
    s.midi.clear();
    if (s.stream)
        s.stream->clear();
}

void MixerChannels::openWave(int channel, const QString& path) {
    close(channel);
    if (!device_.isOpen())
        return;
    Slot& s = slots_[channel];
    auto bytes = UserFile::read(path, kMaxWaveBytes);
    if (!bytes || !WavHeaderPlausible(*bytes, MidiRenderer::kMaxSeconds))
        return;
    WavClampDataSize(*bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->constData(), static_cast<int>(bytes->size()));
    if (!rw)
        return;
    // LoadWAV converts into memory of its own; the file's bytes may go after.
    s.chunk = device_.loadWav(rw);
}

void MixerChannels::openMidi(int channel, const QString& path) {
    close(channel);
    if (!device_.isOpen())
        return;
    Slot& s = slots_[channel];
    const auto bytes = UserFile::read(path, MidiRenderer::kMaxFileBytes);
    if (!bytes || !MidiRenderer::looksLikeMidi(*bytes))
        return;
    s.midi = *bytes;
    if (!s.stream)
        s.stream = std::make_unique<MidiStream>(device_.rate());
    // Rendering starts now, so that the play after the open has its first
    // samples at once.
    s.stream->start(s.midi);
}

int MixerChannels::openLengthMs(int channel) const {
    const Slot& s = slots_[channel];
    if (!s.chunk || device_.rate() <= 0)
        return 0;
    const qint64 frames = s.chunk->alen / (sizeof(std::int16_t) * MixerDevice::kOutChannels);
    return static_cast<int>(frames * 1000 / device_.rate());
}

SoundPlay MixerChannels::play(int channel) {
    Slot& s = slots_[channel];
    SoundPlay p;
    if (!s.midi.isEmpty()) {
        // From the start: a song already (partly) heard renders again.
        if (!s.stream->fresh())
            s.stream->start(s.midi);
        p.id = device_.playStream(channel, s.stream.get());
        p.boundMs = MidiRenderer::kMaxSeconds * 1000 + MidiRenderer::kTailMs + kWaitSlackMs;
    } else if (s.chunk) {
        p.id = device_.play(channel, s.chunk);
        p.boundMs = openLengthMs(channel) + kWaitSlackMs;
    }
    return p;
}

void MixerChannels::stop(int channel) {
    device_.halt(channel);
}
