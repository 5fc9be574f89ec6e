#include "sound/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>

#include <dlfcn.h>

namespace {

void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, ALSA prints its failures to stderr while SDL probes
// it; the program is to stay silent. SDL loads ALSA itself, so it is only
// looked up here, never linked.
void quietAlsa() {
    static const bool done = [] {
        if (void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
            using SetHandler =
                int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
            if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
                set(&silentAlsa);
        }
        return true;
    }();
    (void)done;
}

// SDL_mixer's channel-finished callback carries no user data.
MixerDevice* g_device = nullptr;

bool openAudio(int& rate) {
    // SDL would take SIGINT and SIGTERM for an event queue nobody reads, and
    // Ctrl+C or a plain kill would no longer end the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudioDevice(48000, AUDIO_S16SYS, MixerDevice::kOutChannels,
                            MixerDevice::kBufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    return true;
}

} // namespace

MixerDevice::MixerDevice() {
    g_device = this;
    quietAlsa();
    open_ = openAudio(rate_);
    if (!open_) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        open_ = openAudio(rate_);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!open_)
        return;
    if (const char* name = SDL_GetCurrentAudioDriver())
        driver_ = QString::fromUtf8(name);
    Mix_AllocateChannels(kSoundChannels + 1);
    Mix_ReserveChannels(kSoundChannels + 1);
    Mix_ChannelFinished(&MixerDevice::channelFinished);
    Mix_SetPostMix(&MixerDevice::postMix, this);

    // Speech streams through an effect on a silent chunk that loops for the
    // device's lifetime, so it mixes like any other channel and a stop
    // takes effect with the next buffer.
    silence_.assign(static_cast<size_t>(kBufferFrames) * kOutChannels * sizeof(std::int16_t), 0);
    silenceChunk_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
    Mix_RegisterEffect(kSpeechChannel, &MixerDevice::speechEffect, nullptr, this);
    Mix_PlayChannel(kSpeechChannel, silenceChunk_, -1);
}

MixerDevice::~MixerDevice() {
    if (open_) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_UnregisterAllEffects(kSpeechChannel);
        Mix_ChannelFinished(nullptr);
        Mix_FreeChunk(silenceChunk_);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    speechClear();
    g_device = nullptr;
}

std::uint64_t MixerDevice::play(int channel, Mix_Chunk* chunk) {
    // Halting first lets the old sound's finished callback run here, before
    // the new generation is recorded.
    halt(channel);
    std::uint64_t gen;
    {
        std::lock_guard lock(endMutex_);
        gen = nextGeneration_++;
        playingGeneration_[channel] = gen;
    }
    if (!open_ || !chunk || Mix_PlayChannel(channel, chunk, 0) < 0) {
        std::lock_guard lock(endMutex_);
        endedGeneration_[channel] = gen;
    }
    return gen;
}

void MixerDevice::halt(int channel) {
    if (open_)
        Mix_HaltChannel(channel);
}

bool MixerDevice::playing(int channel) const {
    return open_ && Mix_Playing(channel) != 0;
}

void MixerDevice::waitEnded(int channel, std::uint64_t generation, int timeoutMs) {
    std::unique_lock lock(endMutex_);
    endCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                    [&] { return endedGeneration_[channel] >= generation; });
}

void MixerDevice::channelFinished(int channel) {
    // Runs in the audio thread on a natural end, in the caller's on a halt:
    // record and wake, nothing more.
    MixerDevice* d = g_device;
    if (!d || channel < 0 || channel > kSoundChannels)
        return;
    {
        std::lock_guard lock(d->endMutex_);
        d->endedGeneration_[channel] = d->playingGeneration_[channel];
    }
    d->endCv_.notify_all();
}

void MixerDevice::setPostMixTap(std::function<void(const std::int16_t*, int)> tap) {
    std::lock_guard lock(tapMutex_);
    tap_ = std::move(tap);
}

void MixerDevice::postMix(void* self, std::uint8_t* stream, int len) {
    auto* d = static_cast<MixerDevice*>(self);
    std::lock_guard lock(d->tapMutex_);
    if (d->tap_)
        d->tap_(reinterpret_cast<const std::int16_t*>(stream),
                len / static_cast<int>(sizeof(std::int16_t) * kOutChannels));
}

void MixerDevice::speechEffect(int, void* stream, int len, void* self) {
    auto* d = static_cast<MixerDevice*>(self);
    auto* out = static_cast<std::int16_t*>(stream);
    const size_t want = static_cast<size_t>(len) / sizeof(std::int16_t);
    {
        std::lock_guard lock(d->speechMutex_);
        const size_t n = std::min(want, d->speech_.size());
        std::copy_n(d->speech_.begin(), n, out);
        d->speech_.erase(d->speech_.begin(), d->speech_.begin() + static_cast<std::ptrdiff_t>(n));
        std::fill(out + n, out + want, std::int16_t{0});
    }
    d->speechCv_.notify_all();
}

void MixerDevice::speechPush(const std::int16_t* frames, int count, std::uint64_t epoch) {
    if (!open_)
        return; // nothing would ever drain it
    std::lock_guard lock(speechMutex_);
    if (epoch != speechEpoch_)
        return;
    speech_.insert(speech_.end(), frames, frames + static_cast<size_t>(count) * kOutChannels);
}

std::uint64_t MixerDevice::speechClear() {
    std::uint64_t epoch;
    {
        std::lock_guard lock(speechMutex_);
        speech_.clear();
        epoch = ++speechEpoch_;
    }
    speechCv_.notify_all();
    return epoch;
}

std::uint64_t MixerDevice::speechEpoch() const {
    std::lock_guard lock(speechMutex_);
    return speechEpoch_;
}

int MixerDevice::speechQueuedFrames() const {
    std::lock_guard lock(speechMutex_);
    return static_cast<int>(speech_.size() / kOutChannels);
}

void MixerDevice::speechWaitRoom(int maxFrames, std::uint64_t epoch) {
    std::unique_lock lock(speechMutex_);
    while (open_ && epoch == speechEpoch_ &&
           speech_.size() / kOutChannels > static_cast<size_t>(maxFrames))
        speechCv_.wait_for(lock, std::chrono::milliseconds(20));
}

void MixerDevice::setSpeechVolume(int volume) {
    if (open_)
        Mix_Volume(kSpeechChannel, std::clamp(volume, 0, MIX_MAX_VOLUME));
}
