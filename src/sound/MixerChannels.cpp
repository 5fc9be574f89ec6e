#include "sound/MixerChannels.h"

#include "sound/MixerDevice.h"

#include <QFile>

#include <SDL_mixer.h>

namespace {
// A wait never outlasts its sound by more than this, even if the audio
// thread stalls.
constexpr int kWaitSlackMs = 2000;
} // namespace

MixerChannels::MixerChannels(MixerDevice& device) : device_(device), midi_(device.rate()) {}

MixerChannels::~MixerChannels() {
    for (int ch = 0; ch < 4; ++ch)
        close(ch);
}

void MixerChannels::close(int channel) {
    Slot& s = slots_[channel];
    device_.halt(channel);
    if (s.chunk)
        Mix_FreeChunk(s.chunk);
    s.chunk = nullptr;
    s.pcm.clear();
    s.pcm.shrink_to_fit();
}

void MixerChannels::openWave(int channel, const QString& path) {
    close(channel);
    if (!device_.isOpen())
        return;
    SDL_RWops* rw = SDL_RWFromFile(QFile::encodeName(path).constData(), "rb");
    if (!rw)
        return;
    slots_[channel].chunk = Mix_LoadWAV_RW(rw, 1);
}

void MixerChannels::openMidi(int channel, const QString& path) {
    close(channel);
    if (!device_.isOpen())
        return;
    Slot& s = slots_[channel];
    s.pcm = midi_.renderFile(path);
    if (s.pcm.empty())
        return;
    // QuickLoad does not copy: the samples stay in the slot until closed.
    s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.pcm.data()),
                                static_cast<Uint32>(s.pcm.size() * sizeof(std::int16_t)));
    if (!s.chunk)
        s.pcm.clear();
}

int MixerChannels::openLengthMs(int channel) const {
    const Slot& s = slots_[channel];
    if (!s.chunk || device_.rate() <= 0)
        return 0;
    const qint64 frames = s.chunk->alen / (sizeof(std::int16_t) * MixerDevice::kOutChannels);
    return static_cast<int>(frames * 1000 / device_.rate());
}

void MixerChannels::play(int channel, bool wait) {
    Slot& s = slots_[channel];
    if (!s.chunk)
        return;
    const std::uint64_t gen = device_.play(channel, s.chunk);
    if (wait)
        device_.waitEnded(channel, gen, openLengthMs(channel) + kWaitSlackMs);
}

void MixerChannels::stop(int channel) {
    device_.halt(channel);
}
