// Arbitrary bytes as a WAV sound, the way a channel opens one: the header
// check and the data size held to the file, then the mixer's decoder into the device's format. A
// RIFF file that passes the check decodes to no more than the longest sound it admits.
#include "sound/WavFile.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMaxSeconds = 300;
int rate = 0;
int channels = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 1024) != 0)
        std::abort();
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!WavHeaderPlausible(bytes, kMaxSeconds))
        return 0;
    WavClampDataSize(bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size()));
    if (!rw)
        return 0; // no bytes at all: the channel stays closed, as here
    // As MixerDevice::loadWav does it.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    if (!chunk)
        return 0;
    // Two bytes a sample in the device's format. The check bounds what a RIFF
    // header claims; other formats go to the mixer unchecked.
    const std::uint64_t limit = std::uint64_t(kMaxSeconds + 1) * rate * channels * 2;
    const bool riff =
        bytes.startsWith("RIFF") || bytes.startsWith("RIFX") || bytes.startsWith("RF64");
    const bool tooLong = riff && chunk->alen > limit;
    Mix_FreeChunk(chunk);
    if (tooLong)
        std::abort();
    return 0;
}
