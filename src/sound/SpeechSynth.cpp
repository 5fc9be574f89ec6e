/*
 * Turns text into speech samples in the caller's format. Text is cleaned and cut into segments by
 * the reader; each segment is then synthesised in its language's voice, and the mono samples pass
 * through one SDL stream that converts rate and channel count before they reach the caller's chunk
 * function. That function also steers the work: its false return sets a stop flag that ends the
 * whole text.
 */
#include "sound/SpeechSynth.h"

#include "companion/ControlText.h"

#include <SDL.h>

std::vector<KanaReader::Segment> SegmentsToSpeak(KanaReader& reader, const QString& text) {
    return reader.segments(DropControls(text));
}

bool SpeakSegments(const std::vector<KanaReader::Segment>& segments, EspeakVoice::Params params,
                   const QString& englishVoice, int outRate, int outChannels,
                   const std::function<bool(const std::int16_t*, int frames)>& chunk) {
    const int inRate = EspeakVoice::sampleRate();
    if (outRate <= 0 || inRate <= 0 || outChannels <= 0)
        return false;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_S16SYS, 1, inRate, AUDIO_S16SYS, outChannels, outRate);
    if (!stream)
        return false;
    // The loop overwrites params.voice for each segment, so the caller's voice is kept here to
    // return to after an English one.
    const QString voice = params.voice;
    bool stopped = false;
    std::vector<std::int16_t> out;
    auto drain = [&] {
        const int bytes = SDL_AudioStreamAvailable(stream);
        if (bytes <= 0)
            return;
        out.resize(static_cast<size_t>(bytes) / sizeof(std::int16_t));
        const int got = SDL_AudioStreamGet(stream, out.data(), bytes);
        if (got <= 0)
            return;
        // A frame is one sample for each channel: 4096 bytes in stereo are 2048 samples, so 1024
        // frames.
        const int frames = got / static_cast<int>(sizeof(std::int16_t)) / outChannels;
        if (!chunk(out.data(), frames))
            stopped = true;
    };
    bool done = true;
    for (const KanaReader::Segment& seg : segments) {
        params.voice = seg.english ? englishVoice : voice;
        done = EspeakVoice::synth(seg.text, params, [&](const std::int16_t* s, int n) {
            // The empty call lets the caller stop before more samples are converted; once stopped
            // is set, chunk is not called again.
            if (stopped || !chunk(nullptr, 0)) {
                stopped = true;
                return false;
            }
            if (SDL_AudioStreamPut(stream, s, n * static_cast<int>(sizeof(std::int16_t))) != 0)
                return false;
            drain();
            return !stopped;
        });
        // A voice that fails on one segment still says the others.
        if (!done && stopped)
            break;
    }
    if (done && !stopped) {
        // The converter may hold back the last samples while waiting for more input; flushing
        // releases them for the final drain, without which the end of the speech could be cut off.
        SDL_AudioStreamFlush(stream);
        drain();
    }
    SDL_FreeAudioStream(stream);
    return !stopped;
}
