#pragma once

#include "sound/MidiRenderer.h"

#include <QByteArray>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// What a mixer channel streams from instead of a whole decoded chunk. read
// runs on the audio thread and must not block for long.
class StreamSource {
public:
    virtual ~StreamSource() = default;
    // Copies up to `frames` stereo frames into `out`; returns how many.
    virtual int read(std::int16_t* out, int frames) = 0;
    // True once everything the source will ever give has been read.
    virtual bool drained() const = 0;
};

// A song's sound taken a piece at a time, ending where its sound does: the
// silence after the last note is held back and trimmed, a long rest inside
// the song (over a second) is let through. What the mixer streams while it
// plays, and what a trip's sound made offline mixes.
class MidiSongReader {
public:
    explicit MidiSongReader(MidiRenderer& renderer) : renderer_(renderer) {}
    // False when `midi` gives no sound at all (not a song, no soundfont).
    bool begin(const QByteArray& midi);
    // Appends the next piece of interleaved stereo to `out`; false once the
    // song has given everything.
    bool next(std::vector<std::int16_t>& out);
    // Lets the synth go before the song's end; next() then gives nothing.
    void end();

private:
    MidiRenderer& renderer_;
    std::vector<std::int16_t> block_;
    std::vector<std::int16_t> held_;
    bool sounded_ = false;
    bool open_ = false;
};

// A MIDI song rendered on a worker thread of its own while it plays: the
// first samples are ready within a few milliseconds whatever the song's
// length, and no more than a couple of seconds are kept ahead of what has
// been heard. Each stream has its own synth (FluidSynth's synths and
// soundfonts are not to be shared between threads).
class MidiStream : public StreamSource {
public:
    static constexpr int kAheadMs = 2000;

    explicit MidiStream(int sampleRate);
    ~MidiStream() override;
    MidiStream(const MidiStream&) = delete;
    MidiStream& operator=(const MidiStream&) = delete;

    // Renders `midi` from its start; whatever was queued or rendering goes.
    void start(const QByteArray& midi);
    // Stops rendering and drops what was queued.
    void clear();
    // True when nothing was read since the last start.
    bool fresh() const;

    int read(std::int16_t* out, int frames) override;
    bool drained() const override;

    // Blocks until samples are queued or the song has ended; for measurements.
    bool waitReady(int timeoutMs) const;

private:
    void run();
    // Queues `samples` unless a newer start came; waits for room first.
    bool push(const std::int16_t* samples, size_t count, std::uint64_t epoch);

    const int rate_;
    MidiRenderer renderer_; // the worker's only

    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    std::deque<std::int16_t> queue_;
    QByteArray song_;
    std::uint64_t epoch_ = 0;
    bool pending_ = false;   // a start the worker has not taken yet
    bool rendering_ = false; // the worker is on the song of epoch_
    bool read_ = false;      // something was read since the last start
    bool quit_ = false;
    std::thread worker_;
};
