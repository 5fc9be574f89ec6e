/*
 * Renders MIDI songs on a worker thread and passes the samples to the reader through a queue.
 * start and clear only change the state under mutex_ and raise epoch_; run takes the song, renders
 * it outside the lock and queues it with push. A push carrying an older epoch fails, which is how
 * an outdated song is abandoned. One condition variable serves the idle worker, a push short of
 * room and waitReady, so wake-ups go to all waiters.
 */
#include "sound/MidiStream.h"
#include "sound/SdlThread.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {
bool silent(const std::int16_t* s, size_t n) {
    return std::all_of(s, s + n,
                       [](std::int16_t v) { return std::abs(v) <= MidiRenderer::kSilenceLevel; });
}
} // namespace

MidiStream::MidiStream(int sampleRate)
    : rate_(sampleRate > 0 ? sampleRate : 48000), renderer_(rate_) {
    // Started in the body, when the mutex, the condition variable and the flags that run uses
    // already exist.
    worker_ = sdlThread([this] { run(); });
}

MidiStream::~MidiStream() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        // push does not look at quit_, so without a new epoch a worker waiting on a full queue
        // would never wake and join would hang.
        ++epoch_;
    }
    cv_.notify_all();
    worker_.join();
}

void MidiStream::start(const QByteArray& midi) {
    {
        std::lock_guard lock(mutex_);
        ++epoch_;
        song_ = midi;
        queue_.clear();
        pending_ = true;
        read_ = false;
    }
    cv_.notify_all();
}

void MidiStream::clear() {
    {
        std::lock_guard lock(mutex_);
        ++epoch_;
        song_.clear();
        queue_.clear();
        pending_ = false;
        read_ = false;
    }
    cv_.notify_all();
}

bool MidiStream::fresh() const {
    std::lock_guard lock(mutex_);
    return !read_;
}

int MidiStream::read(std::int16_t* out, int frames) {
    size_t n;
    {
        std::lock_guard lock(mutex_);
        // Queued pieces are whole frames, so n stays even. When the worker lags, fewer frames are
        // returned and the rest of out is left untouched.
        n = std::min(queue_.size(), static_cast<size_t>(frames) * 2);
        std::copy_n(queue_.begin(), n, out);
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        if (n > 0)
            read_ = true;
    }
    cv_.notify_all();
    return static_cast<int>(n / 2);
}

bool MidiStream::drained() const {
    std::lock_guard lock(mutex_);
    // pending_ covers the time before the worker takes the song, rendering_ a queue that has run
    // dry in mid-song.
    return !pending_ && !rendering_ && queue_.empty();
}

bool MidiStream::waitReady(int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                        [&] { return !queue_.empty() || (!pending_ && !rendering_); });
}

bool MidiStream::push(const std::int16_t* samples, size_t count, std::uint64_t epoch) {
    std::unique_lock lock(mutex_);
    // At 48000 this is 192000 samples. Room is checked before the insert, so the queue may pass
    // the mark by one piece.
    const size_t ahead = static_cast<size_t>(rate_) * 2 * kAheadMs / 1000;
    cv_.wait(lock, [&] { return epoch != epoch_ || queue_.size() < ahead; });
    if (epoch != epoch_)
        return false;
    queue_.insert(queue_.end(), samples, samples + count);
    lock.unlock();
    cv_.notify_all();
    return true;
}

void MidiStream::run() {
    constexpr size_t kBlock = MidiRenderer::kBlockFrames * 2;
    std::vector<std::int16_t> block(kBlock);
    for (;;) {
        QByteArray song;
        std::uint64_t epoch;
        {
            std::unique_lock lock(mutex_);
            // Reached after each song, also when begin fails. The last push came before it, so
            // drained cannot turn true too early.
            rendering_ = false;
            cv_.notify_all();
            cv_.wait(lock, [&] { return quit_ || pending_; });
            if (quit_)
                return;
            // Song and epoch are copied under one lock so that they match, and the two flags
            // change together so that drained never sees both false in between.
            song = song_;
            epoch = epoch_;
            pending_ = false;
            rendering_ = true;
        }
        if (!renderer_.begin(song))
            continue;
        // Silence after the last note is held back, so that a song ends
        // where its sound does; a long rest inside a song is let through.
        std::vector<std::int16_t> held;
        bool sounded = false;
        bool live = true;
        // One second of stereo samples, 96000 at a rate of 48000; a longer rest is queued rather
        // than held.
        const size_t maxHeld = static_cast<size_t>(rate_) * 2;
        while (live && renderer_.nextBlock(block.data())) {
            if (silent(block.data(), kBlock) && (sounded || !held.empty())) {
                held.insert(held.end(), block.begin(), block.end());
                if (held.size() > maxHeld) {
                    live = push(held.data(), held.size(), epoch);
                    held.clear();
                }
                continue;
            }
            if (!silent(block.data(), kBlock))
                sounded = true;
            // More sound has come, so what was held is not the end of the song and can go out as
            // it is.
            if (!held.empty())
                live = push(held.data(), held.size(), epoch);
            // The newest block is kept back, since it may prove to be the last and a fade cannot
            // be applied once it is queued.
            held.assign(block.begin(), block.end());
        }
        renderer_.end();
        // A refused push means a newer start or clear, so the held samples belong to a dropped
        // song.
        if (!live)
            continue;
        MidiRenderer::trimAndFade(held, rate_);
        if (!held.empty())
            push(held.data(), held.size(), epoch);
    }
}
