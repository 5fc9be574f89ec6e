#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class SoundEnds;
struct Mix_Chunk;
struct SDL_Thread;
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

    // True when a device (or the dummy one) could be had. It is closed while
    // nothing has sounded for idleCloseMs, since an open device wakes the
    // program for every buffer, and opened again by the next play or speech.
    bool isOpen() const { return open_; }
    bool active() const;
    int activations() const; // how often the device was opened, for tests
    void setIdleCloseMs(int ms);
    static constexpr int kIdleCloseMs = 3000;

    // The device's rate, which a sound is converted to before it plays.
    int rate() const { return rate_; }
    // The SDL audio driver in use ("pulseaudio", "dummy", "disk", ...).
    QString driver() const { return driver_; }

    // Plays `chunk` once on `channel`; returns the play's generation, which
    // its end news carries, so that a replaced sound's end is not taken for
    // its successor's. Generations are never 0 and never used twice.
    std::uint64_t play(int channel, Mix_Chunk* chunk);
    // Plays what `source` gives on `channel` as it comes, until it is
    // drained; `source` must outlive the play (a halt ends it). Returns the
    // play's generation as play does.
    std::uint64_t playStream(int channel, StreamSource* source);
    // A play of a sound still being decoded: the channel halts and the play
    // has its generation from now on, as play gives it. startReserved plays
    // `chunk` for it once the sound is there, unless a halt or another play
    // on the channel came first: the reserved play has ended then.
    std::uint64_t reserve(int channel);
    void startReserved(int channel, std::uint64_t generation, Mix_Chunk* chunk);
    // Halts `channel`; its play ends.
    void halt(int channel);
    // Whether a play is under way on `channel`, a reserved one included.
    bool playing(int channel) const;

    // Told once of each play's end (played out, halted, replaced or never
    // started) with its generation, and of each speech's end (its last
    // sample heard; a speech cleared before never ends) with its epoch. Told
    // on the audio thread or the caller's, with SDL's audio lock held: it
    // may only pass the news on. Null for none.
    void setEndListener(SoundEnds* listener);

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
    // Everything of speech `epoch` has been pushed: its end is told once the
    // queue has drained, at once when it is empty.
    void speechDone(std::uint64_t epoch);

private:
    using Clock = std::chrono::steady_clock;
    bool activate();   // under deviceMutex_; the device thread opens it
    bool openDevice(); // on the device thread, for the caller of activate
    void deactivate(); // under deviceMutex_
    bool ensureActive();
    bool busy() const;
    static int deviceThreadMain(void* self);
    void serveDevice();

    static void channelFinished(int channel);
    // Records the end of play `generation` on `channel` and tells it, once.
    void ended(int channel, std::uint64_t generation);
    void tellSpeechEnded(std::uint64_t epoch);
    static void postMix(void* self, std::uint8_t* stream, int len);
    static void speechEffect(int chan, void* stream, int len, void* self);
    static void streamEffect(int chan, void* stream, int len, void* self);

    bool open_ = false;
    bool dummy_ = false; // no real device at start: the dummy driver from then on
    int rate_ = 0;
    QString driver_;

    mutable std::recursive_mutex deviceMutex_;
    bool active_ = false;
    int activations_ = 0;
    Clock::time_point lastBusy_;

    // The one thread that opens and closes the device, and closes it when
    // idle. SDL keeps a block for every thread that starts its audio, freed
    // only for threads it made itself: the speech worker and the other
    // callers, which come and go, hand the open to this one.
    SDL_Thread* deviceThread_ = nullptr;
    std::mutex watchMutex_;
    std::condition_variable watchCv_;
    bool quitWatcher_ = false;
    int idleCloseMs_ = kIdleCloseMs;
    bool openWanted_ = false; // a caller of activate waits for the open
    bool openResult_ = false;
    std::condition_variable openedCv_;

    mutable std::mutex endMutex_;
    std::mutex listenerMutex_;
    SoundEnds* listener_ = nullptr;
    std::uint64_t nextGeneration_ = 1;
    std::uint64_t playingGeneration_[kSoundChannels + 1] = {};
    std::uint64_t reserved_[kSoundChannels + 1] = {}; // a play waiting for its sound; 0: none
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
    std::uint64_t speechDoneEpoch_ = 0; // pushed whole, to be told once drained
    std::vector<std::uint8_t> silence_;
    Mix_Chunk* silenceChunk_ = nullptr;
};
