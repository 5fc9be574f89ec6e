#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

struct Mix_Chunk;
class StreamSource;

// The one audio device of the program and its mixer channels: 0..3 for the
// sound channels "S1".."S4", 4 for speech. Only one may be open at a time,
// since SDL_mixer is one per process. Samples are signed 16-bit, stereo, at
// the device's rate.
class MixerDevice {
public:
    static constexpr int kSoundChannels = 4;
    static constexpr int kSpeechChannel = 4;
    static constexpr int kBufferFrames = 1024;
    static constexpr int kOutChannels = 2;

    // Opens the default device; with none to be had, SDL's "dummy" driver, so
    // that waits keep their timing and the program stays silent.
    MixerDevice();
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    bool isOpen() const { return open_; }
    int rate() const { return rate_; }
    // The SDL audio driver in use ("pulseaudio", "dummy", "disk", ...).
    QString driver() const { return driver_; }

    // Plays `chunk` once on `channel`; returns the play's generation, which a
    // wait compares so that a replaced sound does not end its successor's wait.
    std::uint64_t play(int channel, Mix_Chunk* chunk);
    // Plays what `source` gives on `channel` as it comes, until it is
    // drained; `source` must outlive the play (a halt ends it). Returns the
    // play's generation as play does.
    std::uint64_t playStream(int channel, StreamSource* source);
    // Halts `channel`; its wait, if any, ends.
    void halt(int channel);
    bool playing(int channel) const;
    // Blocks until the play `generation` of `channel` has ended or
    // `timeoutMs` has passed.
    void waitEnded(int channel, std::uint64_t generation, int timeoutMs);

    // Called from the audio thread with every mixed buffer (interleaved
    // stereo samples). For tests and measurements.
    void setPostMixTap(std::function<void(const std::int16_t*, int frames)> tap);

    // The speech channel's queue of samples, fed by the speech worker and
    // drained by the audio thread. Thread-safe. Each clear starts a new
    // epoch and returns it; a push of an older epoch is dropped, so that
    // nothing of a stopped speech slips in after the stop.
    std::uint64_t speechClear();
    std::uint64_t speechEpoch() const;
    void speechPush(const std::int16_t* frames, int count, std::uint64_t epoch);
    int speechQueuedFrames() const;
    // Blocks while more than `maxFrames` are queued, until the epoch moves on.
    void speechWaitRoom(int maxFrames, std::uint64_t epoch);
    // 0..128, SDL_mixer's scale.
    void setSpeechVolume(int volume);

private:
    static void channelFinished(int channel);
    static void postMix(void* self, std::uint8_t* stream, int len);
    static void speechEffect(int chan, void* stream, int len, void* self);
    static void streamEffect(int chan, void* stream, int len, void* self);

    bool open_ = false;
    bool sdlInited_ = false;
    int rate_ = 0;
    QString driver_;

    mutable std::mutex endMutex_;
    std::condition_variable endCv_;
    std::uint64_t nextGeneration_ = 1;
    std::uint64_t playingGeneration_[kSoundChannels + 1] = {};
    std::uint64_t endedGeneration_[kSoundChannels + 1] = {};

    // A streamed play: its source, and whether the audio thread saw it end
    // (the channel then loops silence until the next halt).
    struct Stream {
        StreamSource* source = nullptr;
        std::uint64_t generation = 0;
        std::atomic<bool> ended{false};
    };
    Stream streams_[kSoundChannels];

    std::mutex tapMutex_;
    std::function<void(const std::int16_t*, int)> tap_;

    mutable std::mutex speechMutex_;
    std::condition_variable speechCv_;
    std::deque<std::int16_t> speech_;
    std::uint64_t speechEpoch_ = 0;
    std::vector<std::uint8_t> silence_;
    Mix_Chunk* silenceChunk_ = nullptr;
};
