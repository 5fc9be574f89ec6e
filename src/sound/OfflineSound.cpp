/*
 * Mixes WAV files, MIDI songs and spoken text into a buffer the caller gives, as 16-bit samples at
 * one output rate. wave(), midi() and speech() turn their source into a clip whose length in
 * frames is known at once, or return null. play() hands a clip to a channel, which then owns it,
 * and successive mix() calls pull samples from the clips and add them up. A clip is a one-way
 * stream: it keeps its own position and cannot be rewound, so playing a sound again takes a new
 * clip.
 */
#include "sound/OfflineSound.h"

#include "companion/UserFile.h"
#include "sound/EspeakSpeechEngine.h"
#include "sound/EspeakVoice.h"
#include "sound/KanaReader.h"
#include "sound/MidiRenderer.h"
#include "sound/MidiStream.h"
#include "sound/MixerChannels.h"
#include "sound/SpeechSynth.h"
#include "sound/WavFile.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Source samples fed to the converter at a time.
constexpr int kFeedBytes = 16384;

// A clip of exactly `frames` frames: what its source gives, cut there or
// padded with silence to it, so that the length known before the mix and the
// sound mixed agree to the frame.
class SourceClip : public OfflineClip {
public:
    std::int64_t frames() const override { return frames_; }

    // Fills `out` with up to `count` stereo frames and returns how many. A short or zero return
    // means the clip has ended, not that its source fell behind, since a gap is filled with
    // silence.
    int read(std::int16_t* out, int count) override {
        // Capped by what is left of the promised length: a clip of 1000 frames read 480 at a time
        // gives 480, 480, then 40, then 0.
        const int want = static_cast<int>(std::min<std::int64_t>(count, frames_ - given_));
        int got = 0;
        while (got < want) {
            if (queue_.size() < static_cast<size_t>(want - got) * 2 && !dry_) {
                if (!refill())
                    dry_ = true;
                // One refill may bring less than the request needs, so the queue is measured again
                // before anything is copied.
                continue;
            }
            const int n = std::min(want - got, static_cast<int>(queue_.size() / 2));
            // Reached once the source is dry and less than a whole frame is queued; without the
            // break the loop would spin.
            if (n == 0)
                break;
            std::copy_n(queue_.begin(), static_cast<size_t>(n) * 2, out + 2 * got);
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n) * 2);
            got += n;
        }
        std::fill(out + 2 * got, out + 2 * want, std::int16_t{0});
        // Counts the silence too, so a source that runs short still ends at frames_.
        given_ += want;
        return want;
    }

protected:
    // Appends more converted stereo samples to queue_; false when there are none.
    virtual bool refill() = 0;

    // Set by the derived constructor; left at 0, play() drops the clip.
    std::int64_t frames_ = 0;
    // Interleaved stereo at the output rate. What a refill brings beyond the request waits here
    // for the next read, and read() counts two samples to a frame, so kOutChannels has to stay 2.
    std::vector<std::int16_t> queue_;

private:
    std::int64_t given_ = 0;
    // Once set, refill() is not called again, but what is still queued is played out.
    bool dry_ = false;
};

// Samples of any format the converter takes, converted a piece at a time.
class ConvertedClip : public SourceClip {
public:
    ConvertedClip(std::vector<std::uint8_t> source, SDL_AudioFormat format, int channels,
                  int sourceRate, int rate)
        : source_(std::move(source)) {
        // If SDL refuses the format the stream is null, frames_ stays 0 and refill() gives
        // nothing.
        stream_ = SDL_NewAudioStream(format, static_cast<Uint8>(channels), sourceRate, AUDIO_S16SYS,
                                     OfflineSound::kOutChannels, rate);
        const std::int64_t frameBytes =
            static_cast<std::int64_t>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
        // Multiplied before dividing, in 64 bits, so that rounding happens once at the end: 44100
        // bytes of 16-bit mono at 22050 Hz are 22050 frames, which make 48000 at a rate of 48000.
        if (stream_ && frameBytes > 0 && sourceRate > 0)
            frames_ = static_cast<std::int64_t>(source_.size()) / frameBytes * rate / sourceRate;
    }
    ~ConvertedClip() override {
        if (stream_)
            SDL_FreeAudioStream(stream_);
    }

private:
    bool refill() override {
        if (!stream_)
            return false;
        // The resampler may hold back what it is fed, so pieces go in until some output is ready
        // or the source is used up.
        while (SDL_AudioStreamAvailable(stream_) == 0) {
            if (fed_ >= source_.size())
                return false;
            const size_t n = std::min(source_.size() - fed_, static_cast<size_t>(kFeedBytes));
            if (SDL_AudioStreamPut(stream_, source_.data() + fed_, static_cast<int>(n)) != 0)
                return false;
            fed_ += n;
            // The flush after the last piece releases the tail the resampler still holds; without
            // it the end of the sound would be lost to padding.
            if (fed_ >= source_.size())
                SDL_AudioStreamFlush(stream_);
        }
        const int bytes = SDL_AudioStreamAvailable(stream_);
        const size_t old = queue_.size();
        queue_.resize(old + static_cast<size_t>(bytes) / sizeof(std::int16_t));
        const int got = SDL_AudioStreamGet(stream_, queue_.data() + old, bytes);
        // Trims the queue to what really arrived; an error returns a negative count, which must
        // add nothing.
        queue_.resize(old + static_cast<size_t>(std::max(got, 0)) / sizeof(std::int16_t));
        return got > 0;
    }

    std::vector<std::uint8_t> source_;
    size_t fed_ = 0;
    SDL_AudioStream* stream_ = nullptr;
};

// A song rendered as the mixer's MIDI stream renders it. Its length is only
// known once rendered, so a first pass counts it and a second one plays.
class MidiClip : public SourceClip {
public:
    MidiClip(const QByteArray& song, int rate) : renderer_(rate), reader_(renderer_) {
        // The counting pass on a synth of its own: a synth's dither and
        // reverb carry over from one song to the next, and the song must
        // sound as on a channel's first play.
        MidiRenderer counter(rate);
        MidiSongReader count(counter);
        std::vector<std::int16_t> piece;
        std::int64_t samples = 0;
        if (count.begin(song)) {
            while (count.next(piece)) {
                samples += static_cast<std::int64_t>(piece.size());
                piece.clear();
            }
        }
        // Two interleaved samples make a frame.
        frames_ = samples / 2;
        if (frames_ > 0)
            reader_.begin(song);
    }
    ~MidiClip() override { reader_.end(); }

private:
    bool refill() override { return reader_.next(queue_); }

    // Declared before reader_, which is constructed from it; members are built in this order and
    // destroyed in reverse.
    MidiRenderer renderer_;
    MidiSongReader reader_;
};

} // namespace

// A rate of zero or less falls back to 48000. Clips are converted to this rate when made, so it
// must be settled before the first one.
OfflineSound::OfflineSound(int rate) : rate_(rate > 0 ? rate : 48000) {}

OfflineSound::~OfflineSound() = default;

std::unique_ptr<OfflineClip> OfflineSound::wave(const QString& path, QString* why) {
    UserFile::Failure failure;
    auto bytes = UserFile::read(path, MixerChannels::kMaxWaveBytes, &failure);
    if (!bytes) {
        if (why)
            *why = UserFile::describe(failure);
        return nullptr;
    }
    if (!WavHeaderPlausible(*bytes, MidiRenderer::kMaxSeconds)) {
        if (why)
            *why = QStringLiteral("not a WAV file the program plays");
        return nullptr;
    }
    WavClampDataSize(*bytes);
    // SDL reads straight from `bytes` without copying, so the array must stay alive and unchanged
    // until the load returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->constData(), static_cast<int>(bytes->size()));
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close `rw` itself, on failure too.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
        if (why)
            *why = QStringLiteral("the WAV file does not decode: %1")
                       .arg(QString::fromUtf8(SDL_GetError()));
        return nullptr;
    }
    // Copied so that the clip owns plain memory and SDL's buffer can be freed here.
    std::vector<std::uint8_t> source(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    return std::make_unique<ConvertedClip>(std::move(source), wav.format, wav.channels, wav.freq,
                                           rate_);
}

std::unique_ptr<OfflineClip> OfflineSound::midi(const QString& path, QString* why) {
    UserFile::Failure failure;
    auto bytes = UserFile::read(path, MidiRenderer::kMaxFileBytes, &failure);
    if (!bytes) {
        if (why)
            *why = UserFile::describe(failure);
        return nullptr;
    }
    if (!MidiRenderer::looksLikeMidi(*bytes)) {
        if (why)
            *why = QStringLiteral("not a MIDI file");
        return nullptr;
    }
    auto clip = std::make_unique<MidiClip>(*bytes, rate_);
    // The counting pass has run in the constructor, so silence is known here and reported as a
    // failure.
    if (clip->frames() == 0) {
        if (why)
            *why = QStringLiteral("the MIDI file gives no sound (no soundfont, or no notes)");
        return nullptr;
    }
    return clip;
}

std::unique_ptr<OfflineClip> OfflineSound::speech(KanaReader& reader, const QString& text,
                                                  const SpeechSettings& settings, QString* why) {
    // The voice speaks mono at its own rate; kept so, and converted as mixed.
    const EspeakSpeechEngine::Config voices;
    // The voice is opened on first use and left open for later calls; its rate is read again below
    // because it is not known before that.
    if (EspeakVoice::sampleRate() <= 0 &&
        !EspeakVoice::open(voices.espeakDataPath, voices.voice, why))
        return nullptr;
    const int voiceRate = EspeakVoice::sampleRate();
    std::vector<std::uint8_t> mono;
    const EspeakVoice::Params params{settings.rate, settings.pitch, settings.volume, voices.voice};
    SpeakSegments(SegmentsToSpeak(reader, text), params, voices.englishVoice, voiceRate, 1,
                  [&](const std::int16_t* s, int n) {
                      const auto* b = reinterpret_cast<const std::uint8_t*>(s);
                      mono.insert(mono.end(), b, b + static_cast<size_t>(n) * 2);
                      return true;
                  });
    // Text that yields no samples gives a clip of zero frames rather than null, which play() then
    // discards.
    return std::make_unique<ConvertedClip>(std::move(mono), AUDIO_S16SYS, 1, voiceRate, rate_);
}

// Replaces whatever the channel was playing, from its start; a null clip just silences it. With a
// channel out of range the clip is destroyed unplayed.
void OfflineSound::play(int channel, std::unique_ptr<OfflineClip> clip) {
    if (channel < 0 || channel >= kChannels)
        return;
    voices_[channel] = {std::move(clip), 0};
    // An empty clip is dropped now so that playing() does not report it.
    if (voices_[channel].clip && voices_[channel].clip->frames() == 0)
        voices_[channel].clip.reset();
}

// Overwrites `out` with the next `count` frames, silence where no channel sounds.
void OfflineSound::mix(std::int16_t* out, int count) {
    std::fill(out, out + static_cast<size_t>(count) * kOutChannels, std::int16_t{0});
    std::vector<std::int16_t> piece(static_cast<size_t>(count) * kOutChannels);
    for (Voice& voice : voices_) {
        if (!voice.clip)
            continue;
        const int got = voice.clip->read(piece.data(), count);
        // The mixer's own addition, clipping at the sample's range.
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out), reinterpret_cast<Uint8*>(piece.data()),
                           AUDIO_S16SYS, static_cast<Uint32>(got * kOutChannels * 2),
                           SDL_MIX_MAXVOLUME);
        voice.played += got;
        // The second test frees a clip that ends exactly on a block: 960 frames mixed 480 at a
        // time are released in the second call, so playing() turns false without a further silent
        // one.
        if (got < count || voice.played >= voice.clip->frames())
            voice.clip.reset();
    }
    // Advances by the full block even when nothing played.
    mixed_ += count;
}

bool OfflineSound::playing() const {
    return std::any_of(std::begin(voices_), std::end(voices_),
                       [](const Voice& v) { return v.clip != nullptr; });
}
