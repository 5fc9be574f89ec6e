/*
 * Renders a MIDI song on a worker thread and passes the samples to read() through a bounded queue.
 * start() and clear() raise the epoch under the mutex; run() remembers the epoch its song came
 * with, and push() refuses samples once the two differ, which is how an old song is dropped. One
 * condition variable carries the wakeups for a new song, free room, new samples and quitting.
 * MidiSongReader sits between renderer and queue and holds blocks back until it is known whether
 * more sound follows.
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
    // Started in the body, when the mutex, queue and flags that run() uses have been constructed.
    worker_ = sdlThread([this] { run(); });
}

MidiStream::~MidiStream() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        // The worker may be waiting for room in push(), which looks at the epoch and not at quit_;
        // without this step the join could wait forever.
        ++epoch_;
    }
    cv_.notify_all();
    worker_.join();
}

void MidiStream::start(const QByteArray& midi) {
    {
        std::lock_guard lock(mutex_);
        // If the worker has not yet taken an earlier start, that song is simply replaced and never
        // rendered.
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
        // Takes what is there and never waits for more, so the count may be short or 0 while the
        // worker catches up.
        n = std::min(queue_.size(), static_cast<size_t>(frames) * 2);
        std::copy_n(queue_.begin(), n, out);
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        if (n > 0)
            read_ = true;
    }
    // The room just made may be what push() is waiting for.
    cv_.notify_all();
    return static_cast<int>(n / 2);
}

bool MidiStream::drained() const {
    std::lock_guard lock(mutex_);
    // run() swaps pending_ for rendering_ under one lock, so a song being taken never looks
    // drained in between.
    return !pending_ && !rendering_ && queue_.empty();
}

bool MidiStream::waitReady(int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                        [&] { return !queue_.empty() || (!pending_ && !rendering_); });
}

bool MidiStream::push(const std::int16_t* samples, size_t count, std::uint64_t epoch) {
    std::unique_lock lock(mutex_);
    // At 48000 Hz this is 192000 samples. Room is checked before the insert, so the queue may
    // exceed it by one piece.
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
    for (;;) {
        QByteArray song;
        std::uint64_t epoch;
        {
            std::unique_lock lock(mutex_);
            // Each way out of a song, whether finished, dropped or failed to begin, comes back
            // here, so the flag is cleared in one place and waitReady() is woken.
            rendering_ = false;
            cv_.notify_all();
            cv_.wait(lock, [&] { return quit_ || pending_; });
            if (quit_)
                return;
            // Song and epoch are taken under the same lock so that they belong together; rendering
            // then runs without the lock.
            song = song_;
            epoch = epoch_;
            pending_ = false;
            rendering_ = true;
        }
        MidiSongReader reader(renderer_);
        if (!reader.begin(song))
            continue;
        std::vector<std::int16_t> piece;
        while (reader.next(piece)) {
            if (!push(piece.data(), piece.size(), epoch))
                break;
            piece.clear();
        }
        reader.end();
    }
}

bool MidiSongReader::begin(const QByteArray& midi) {
    end();
    held_.clear();
    sounded_ = false;
    block_.resize(MidiRenderer::kBlockFrames * 2);
    open_ = renderer_.begin(midi);
    return open_;
}

bool MidiSongReader::next(std::vector<std::int16_t>& out) {
    if (!open_)
        return false;
    const size_t maxHeld = static_cast<size_t>(renderer_.sampleRate()) * 2;
    while (renderer_.nextBlock(block_.data())) {
        const bool quiet = silent(block_.data(), block_.size());
        // Quiet blocks are collected, as they may turn out to be the trailing silence. Before the
        // first sound they are held too, so a silent start keeps its length.
        if (quiet && (sounded_ || !held_.empty())) {
            held_.insert(held_.end(), block_.begin(), block_.end());
            // Past one second of held samples the quiet is passed on as a rest, which also bounds
            // the memory held.
            if (held_.size() > maxHeld) {
                out.insert(out.end(), held_.begin(), held_.end());
                held_.clear();
                return true;
            }
            continue;
        }
        if (!quiet)
            sounded_ = true;
        const bool gave = !held_.empty();
        out.insert(out.end(), held_.begin(), held_.end());
        // The newest block always stays behind by one step: it may be the last, and then still
        // needs the trim and fade below.
        held_.assign(block_.begin(), block_.end());
        if (gave)
            return true;
    }
    end();
    MidiRenderer::trimAndFade(held_, renderer_.sampleRate());
    out.insert(out.end(), held_.begin(), held_.end());
    // If only silence was held, nothing is left after the trim and the song is over; otherwise the
    // next call finds open_ false and reports the end.
    const bool gave = !held_.empty();
    held_.clear();
    return gave;
}

void MidiSongReader::end() {
    if (open_)
        renderer_.end();
    open_ = false;
}
