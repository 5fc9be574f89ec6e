// Arbitrary bytes as a WAV sound, the way a channel opens one: the header
// check and the data size held to the file, then the channel's decoder into
// the device's format, a piece at a time. A file that passes the check
// decodes to no more than the longest sound it admits.
#include "sound/WavFile.h"
#include "sound/WaveDecode.h"

#include <SDL.h>

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMaxSeconds = 300;
constexpr int kRate = 48000;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!WavHeaderPlausible(bytes, kMaxSeconds))
        return 0;
    WavClampDataSize(bytes);
    const std::vector<std::int16_t> pcm = DecodeWaveForMixer(std::move(bytes), kRate);
    // Two channels of the device's rate.
    if (pcm.size() % 2 != 0 || pcm.size() > std::uint64_t(kMaxSeconds + 1) * kRate * 2)
        std::abort();
    return 0;
}
