#include "sound/WaveDecode.h"

#include <SDL.h>

#include <algorithm>

std::vector<std::int16_t> DecodeWaveForMixer(QByteArray bytes, int rate,
                                             const std::atomic<bool>* cancel) {
    std::vector<std::int16_t> out;
    if (rate <= 0)
        return out;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size()));
    SDL_AudioSpec wav{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    const bool decoded = rw && SDL_LoadWAV_RW(rw, 1, &wav, &samples, &length);
    bytes = QByteArray();
    if (!decoded)
        return out;
    const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    // What SDL read may not be what the header check read (a second "fmt "
    // chunk): a rate or a channel count no card has is refused here too,
    // before the converter sizes its buffers by it.
    const bool plausible =
        wav.freq >= 1000 && wav.freq <= 384000 && wav.channels >= 1 && wav.channels <= 8;
    SDL_AudioStream* stream =
        plausible && frameBytes > 0
            ? SDL_NewAudioStream(wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 2, rate)
            : nullptr;
    if (!stream) {
        SDL_FreeWAV(samples);
        return out;
    }
    // The result's length, and a little for the converter's rounding.
    const std::int64_t frames = static_cast<std::int64_t>(length / frameBytes) * rate / wav.freq;
    out.reserve(static_cast<size_t>(frames + 4096) * 2);
    constexpr Uint32 kPiece = 64 * 1024;
    bool ok = true;
    const auto drain = [&] {
        for (int available; ok && (available = SDL_AudioStreamAvailable(stream)) > 0;) {
            const size_t old = out.size();
            out.resize(old + static_cast<size_t>(available) / sizeof(std::int16_t));
            const int got = SDL_AudioStreamGet(stream, out.data() + old, available);
            ok = got >= 0;
            out.resize(old + static_cast<size_t>(std::max(got, 0)) / sizeof(std::int16_t));
            if (got <= 0)
                break;
        }
    };
    for (Uint32 fed = 0; ok && fed < length; fed += kPiece) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            ok = false;
            break;
        }
        const Uint32 n = std::min(kPiece, length - fed);
        ok = SDL_AudioStreamPut(stream, samples + fed, static_cast<int>(n)) == 0;
        drain();
    }
    if (ok) {
        // The converter keeps the last samples back for its filter, and its
        // flush does not give them all: a tenth of a second of silence after
        // the sound brings them out, and the result is cut to the sound's
        // own length.
        const std::vector<Uint8> silence(static_cast<size_t>(wav.freq / 10 * frameBytes),
                                         wav.silence);
        ok = SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size())) == 0;
        SDL_AudioStreamFlush(stream);
        drain();
    }
    SDL_FreeAudioStream(stream);
    SDL_FreeWAV(samples);
    if (!ok)
        return {};
    out.resize(std::min(out.size(), static_cast<size_t>(frames) * 2));
    return out;
}
