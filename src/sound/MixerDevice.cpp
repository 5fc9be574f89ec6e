#include "sound/MixerDevice.h"

#include "fare/Ports.h"
#include "sound/MidiStream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <utility>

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

using Clock = std::chrono::steady_clock;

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
    deviceThread_ = SDL_CreateThread(&MixerDevice::deviceThreadMain, "rid860-audio", this);
    std::lock_guard lock(deviceMutex_);
    lastBusy_ = Clock::now();
    open_ = activate();
    if (!open_) {
        dummy_ = true;
        open_ = activate();
    }
}

MixerDevice::~MixerDevice() {
    {
        std::lock_guard lock(watchMutex_);
        quitWatcher_ = true;
    }
    watchCv_.notify_all();
    if (deviceThread_) {
        SDL_WaitThread(deviceThread_, nullptr); // it closes the device as it ends
    } else {
        std::lock_guard lock(deviceMutex_);
        deactivate();
    }
    speechClear();
    g_device = nullptr;
}

bool MixerDevice::activate() {
    if (active_)
        return true;
    if (!deviceThread_)
        return openDevice(); // no thread could be had: opened here, never closed for idleness
    // The caller keeps deviceMutex_ while the device thread opens: what the
    // open sets is the caller's to see, and no other caller comes between.
    std::unique_lock lock(watchMutex_);
    openWanted_ = true;
    watchCv_.notify_all();
    openedCv_.wait(lock, [this] { return !openWanted_; });
    return openResult_;
}

bool MixerDevice::openDevice() {
    if (dummy_)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    int rate = 0;
    const bool ok = openAudio(rate);
    if (dummy_)
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok)
        return false;
    active_ = true;
    rate_ = rate;
    if (const char* name = SDL_GetCurrentAudioDriver())
        driver_ = QString::fromUtf8(name);
    Mix_AllocateChannels(kSoundChannels + 1);
    Mix_ReserveChannels(kSoundChannels + 1);
    Mix_ChannelFinished(&MixerDevice::channelFinished);
    Mix_SetPostMix(&MixerDevice::postMix, this);

    // Speech streams through an effect on a silent chunk that loops while the
    // device is open, so it mixes like any other channel and a stop takes
    // effect with the next buffer.
    silence_.assign(static_cast<size_t>(kBufferFrames) * kOutChannels * sizeof(std::int16_t), 0);
    silenceChunk_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
    Mix_RegisterEffect(kSpeechChannel, &MixerDevice::speechEffect, nullptr, this);
    Mix_Volume(kSpeechChannel, MIX_MAX_VOLUME);
    Mix_PlayChannel(kSpeechChannel, silenceChunk_, -1);
    ++activations_;
    return true;
}

void MixerDevice::deactivate() {
    if (!active_)
        return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_UnregisterAllEffects(kSpeechChannel);
    Mix_ChannelFinished(nullptr);
    Mix_FreeChunk(silenceChunk_);
    silenceChunk_ = nullptr;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    active_ = false;
    for (Stream& st : streams_)
        st.source = nullptr;
}

bool MixerDevice::ensureActive() {
    std::lock_guard lock(deviceMutex_);
    lastBusy_ = Clock::now();
    return open_ && activate();
}

bool MixerDevice::active() const {
    std::lock_guard lock(deviceMutex_);
    return active_;
}

int MixerDevice::activations() const {
    std::lock_guard lock(deviceMutex_);
    return activations_;
}

void MixerDevice::setIdleCloseMs(int ms) {
    {
        std::lock_guard lock(watchMutex_);
        idleCloseMs_ = ms;
    }
    watchCv_.notify_all();
}

bool MixerDevice::busy() const {
    for (int ch = 0; ch < kSoundChannels; ++ch)
        if (playing(ch))
            return true;
    std::lock_guard lock(speechMutex_);
    return !speech_.empty();
}

int MixerDevice::deviceThreadMain(void* self) {
    static_cast<MixerDevice*>(self)->serveDevice();
    return 0;
}

void MixerDevice::serveDevice() {
    // An open SDL device wakes its thread for every buffer, playing or not
    // (47 times a second), and pausing it does not stop that: the device is
    // closed after a while of silence and opened again by the next sound.
    std::unique_lock wlock(watchMutex_);
    for (;;) {
        if (openWanted_) {
            wlock.unlock();
            const bool ok = openDevice();
            wlock.lock();
            openResult_ = ok;
            openWanted_ = false;
            openedCv_.notify_all();
            continue;
        }
        if (quitWatcher_)
            break;
        const int closeMs = idleCloseMs_;
        watchCv_.wait_for(wlock, std::chrono::milliseconds(std::clamp(closeMs / 2, 10, 1000)));
        if (openWanted_ || quitWatcher_)
            continue;
        wlock.unlock();
        {
            // Held by a caller, the device is in use, and that caller may be
            // waiting for this thread to open it: the look is left for the
            // next round rather than waited for.
            std::unique_lock lock(deviceMutex_, std::try_to_lock);
            if (lock.owns_lock()) {
                if (active_ && busy())
                    lastBusy_ = Clock::now();
                else if (active_ && Clock::now() - lastBusy_ > std::chrono::milliseconds(closeMs))
                    deactivate();
            }
        }
        wlock.lock();
    }
    wlock.unlock();
    std::lock_guard lock(deviceMutex_);
    deactivate();
}

std::uint64_t MixerDevice::play(int channel, Mix_Chunk* chunk) {
    std::lock_guard lock(deviceMutex_);
    const bool on = ensureActive();
    // Halting first lets the old sound's finished callback run here, before
    // the new generation is recorded.
    halt(channel);
    std::uint64_t gen;
    {
        std::lock_guard endLock(endMutex_);
        gen = nextGeneration_++;
        playingGeneration_[channel] = gen;
    }
    if (!on || !chunk || Mix_PlayChannel(channel, chunk, 0) < 0)
        ended(channel, gen);
    return gen;
}

std::uint64_t MixerDevice::playStream(int channel, StreamSource* source) {
    std::lock_guard lock(deviceMutex_);
    const bool on = ensureActive();
    halt(channel);
    std::uint64_t gen;
    {
        std::lock_guard endLock(endMutex_);
        gen = nextGeneration_++;
        playingGeneration_[channel] = gen;
    }
    Stream& st = streams_[channel];
    st.source = source;
    st.generation = gen;
    st.ended = false;
    // As for speech: an effect fills a looping silent chunk. A halt removes
    // the effect together with the channel's play.
    if (!on || !source || channel < 0 || channel >= kSoundChannels ||
        !Mix_RegisterEffect(channel, &MixerDevice::streamEffect, nullptr, this) ||
        Mix_PlayChannel(channel, silenceChunk_, -1) < 0) {
        if (on)
            Mix_UnregisterAllEffects(channel);
        st.source = nullptr;
        ended(channel, gen);
    }
    return gen;
}

void MixerDevice::streamEffect(int chan, void* stream, int len, void* self) {
    auto* d = static_cast<MixerDevice*>(self);
    if (chan < 0 || chan >= kSoundChannels)
        return;
    Stream& st = d->streams_[chan];
    auto* out = static_cast<std::int16_t*>(stream);
    const int frames = len / static_cast<int>(sizeof(std::int16_t) * kOutChannels);
    const int got = st.source && !st.ended ? st.source->read(out, frames) : 0;
    std::fill(out + got * kOutChannels, out + frames * kOutChannels, std::int16_t{0});
    if (got < frames && st.source && !st.ended && st.source->drained()) {
        st.ended = true;
        d->ended(chan, st.generation);
    }
}

std::uint64_t MixerDevice::reserve(int channel) {
    std::lock_guard lock(deviceMutex_);
    halt(channel);
    std::uint64_t gen;
    {
        std::lock_guard endLock(endMutex_);
        gen = nextGeneration_++;
        playingGeneration_[channel] = gen;
    }
    if (channel >= 0 && channel < kSoundChannels)
        reserved_[channel] = gen;
    else
        ended(channel, gen);
    return gen;
}

void MixerDevice::startReserved(int channel, std::uint64_t generation, Mix_Chunk* chunk) {
    std::lock_guard lock(deviceMutex_);
    if (channel < 0 || channel >= kSoundChannels || reserved_[channel] != generation ||
        generation == 0)
        return;
    reserved_[channel] = 0;
    if (!ensureActive() || !chunk || Mix_PlayChannel(channel, chunk, 0) < 0)
        ended(channel, generation);
}

void MixerDevice::halt(int channel) {
    std::lock_guard lock(deviceMutex_);
    if (active_)
        Mix_HaltChannel(channel);
    if (channel >= 0 && channel < kSoundChannels) {
        streams_[channel].source = nullptr;
        // A play still waiting for its sound ends with the halt.
        if (const std::uint64_t waiting = std::exchange(reserved_[channel], 0))
            ended(channel, waiting);
    }
}

bool MixerDevice::playing(int channel) const {
    std::lock_guard lock(deviceMutex_);
    // A play waiting for its sound is under way: it starts as soon as it can.
    if (channel >= 0 && channel < kSoundChannels && reserved_[channel] != 0)
        return true;
    if (channel >= 0 && channel < kSoundChannels && streams_[channel].source &&
        streams_[channel].ended)
        return false;
    return active_ && Mix_Playing(channel) != 0;
}

void MixerDevice::setEndListener(SoundEnds* listener) {
    std::lock_guard lock(listenerMutex_);
    listener_ = listener;
}

void MixerDevice::ended(int channel, std::uint64_t generation) {
    if (channel < 0 || channel >= kSoundChannels || generation == 0)
        return;
    {
        std::lock_guard lock(endMutex_);
        if (endedGeneration_[channel] >= generation)
            return;
        endedGeneration_[channel] = generation;
    }
    std::lock_guard lock(listenerMutex_);
    if (listener_)
        listener_->soundEnded(generation);
}

void MixerDevice::tellSpeechEnded(std::uint64_t epoch) {
    std::lock_guard lock(listenerMutex_);
    if (listener_)
        listener_->speechEnded(epoch);
}

void MixerDevice::channelFinished(int channel) {
    // Runs in the audio thread on a natural end, in the caller's on a halt:
    // record and tell, nothing more.
    MixerDevice* d = g_device;
    if (!d || channel < 0 || channel >= kSoundChannels)
        return;
    std::uint64_t gen;
    {
        std::lock_guard lock(d->endMutex_);
        gen = d->playingGeneration_[channel];
    }
    d->ended(channel, gen);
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
    std::uint64_t over = 0;
    {
        std::lock_guard lock(d->speechMutex_);
        const size_t n = std::min(want, d->speech_.size());
        std::copy_n(d->speech_.begin(), n, out);
        d->speech_.erase(d->speech_.begin(), d->speech_.begin() + static_cast<std::ptrdiff_t>(n));
        std::fill(out + n, out + want, std::int16_t{0});
        if (d->speech_.empty() && d->speechDoneEpoch_ != 0 &&
            d->speechDoneEpoch_ == d->speechEpoch_) {
            over = d->speechDoneEpoch_;
            d->speechDoneEpoch_ = 0;
        }
    }
    d->speechCv_.notify_all();
    if (over)
        d->tellSpeechEnded(over);
}

void MixerDevice::speechDone(std::uint64_t epoch) {
    {
        std::lock_guard lock(speechMutex_);
        if (epoch != speechEpoch_)
            return;
        // The last samples are heard once the audio thread has taken them.
        if (!speech_.empty()) {
            speechDoneEpoch_ = epoch;
            return;
        }
        speech_.clear();
    }
    tellSpeechEnded(epoch);
}

void MixerDevice::speechPush(const std::int16_t* frames, int count, std::uint64_t epoch) {
    // Before the queue's lock: the audio thread takes that one while the
    // device's is held.
    if (!ensureActive())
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
        speechDoneEpoch_ = 0;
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
