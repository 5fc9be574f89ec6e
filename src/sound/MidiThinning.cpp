/*
 * Cuts an overfull MIDI file down to what a bounded player could use, working on its raw bytes.
 * thinned() reads the file twice: first it merges all tracks by tick, follows the tempo to find
 * each event's second and records a keep flag per event; then it reads each track alone and writes
 * the flagged events into new chunks. Both passes rely on TrackReader giving the same events in
 * the same order, because flags are matched by position. A file it cannot read, or one with few
 * enough events, comes back unchanged.
 */
#include "sound/MidiThinning.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <queue>
#include <vector>

namespace MidiThinning {

namespace {

quint32 be32(const char* p) {
    return static_cast<quint32>(static_cast<unsigned char>(p[0])) << 24 |
           static_cast<quint32>(static_cast<unsigned char>(p[1])) << 16 |
           static_cast<quint32>(static_cast<unsigned char>(p[2])) << 8 |
           static_cast<quint32>(static_cast<unsigned char>(p[3]));
}

enum class Kind { Channel, NoteOff, SysEx, Tempo, EndOfTrack, OtherMeta };

// Holds offsets into the file rather than a copy. The range leaves out the status byte but takes
// in a meta event's type and the length bytes, so status plus range is a complete event.
struct Event {
    quint64 tick = 0;
    qsizetype start = 0, end = 0; // its bytes after the delta time, status written out
    Kind kind = Kind::Channel;
    unsigned char status = 0; // of a channel event, running status resolved
    int key = 0;              // of a note event
    quint32 tempo = 0;        // microseconds a beat, of a tempo change
};

// One track's events read one at a time; fails on anything the format does
// not allow, so that only a file read whole and cleanly is thinned.
class TrackReader {
public:
    TrackReader(const QByteArray& file, qsizetype begin, qsizetype end)
        : file_(file), pos_(begin), end_(end) {}

    // The next event, nothing at the track's end; `failed` on a damaged one.
    std::optional<Event> next(bool& failed) {
        // Nothing is returned both here and on damage, so callers must look at `failed` to tell
        // them apart. Bytes after an end-of-track event are not read.
        if (pos_ >= end_ || ended_)
            return std::nullopt;
        Event e;
        quint64 delta = 0;
        if (!vlq(delta))
            return fail(failed);
        tick_ += delta;
        e.tick = tick_;
        if (pos_ >= end_)
            return fail(failed);
        unsigned char status = byte(pos_);
        // A byte below 0x80 is data under running status: after 90 3C 40, an event 3E 40 is
        // another 90. pos_ then stays put so that the byte is read again as data.
        if (status < 0x80) {
            if (running_ < 0x80)
                return fail(failed);
            status = running_; // the byte read is the first data byte
        } else {
            ++pos_;
        }
        e.start = pos_;
        if (status >= 0x80 && status < 0xF0) {
            running_ = status;
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
            // channel messages two.
            const int size = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (end_ - pos_ < size)
                return fail(failed);
            for (int i = 0; i < size; ++i)
                if (byte(pos_ + i) >= 0x80)
                    return fail(failed);
            const int type = status & 0xF0;
            e.status = status;
            e.key = byte(pos_);
            // A note-on with velocity 0 ends a note, the same rule the renderer's filter uses.
            const bool off = type == 0x80 || (type == 0x90 && byte(pos_ + 1) == 0);
            e.kind = off ? Kind::NoteOff : Kind::Channel;
            pos_ += size;
        } else if (status == 0xF0 || status == 0xF7) {
            // System exclusive cancels running status, so a following event without a status byte
            // fails.
            running_ = 0;
            quint64 length = 0;
            // vlq() never moves past end_, so the difference cannot be negative and the comparison
            // is sound as unsigned.
            if (!vlq(length) || static_cast<quint64>(end_ - pos_) < length)
                return fail(failed);
            pos_ += static_cast<qsizetype>(length);
            e.kind = Kind::SysEx;
            e.status = status;
        } else if (status == 0xFF) {
            if (pos_ >= end_)
                return fail(failed);
            const unsigned char type = byte(pos_++);
            quint64 length = 0;
            if (!vlq(length) || static_cast<quint64>(end_ - pos_) < length)
                return fail(failed);
            e.kind = type == 0x2F ? Kind::EndOfTrack : type == 0x51 ? Kind::Tempo : Kind::OtherMeta;
            // Three bytes, highest first: 07 A1 20 is 500000 microseconds. With another length the
            // tempo stays 0, which thinned() ignores.
            if (type == 0x51 && length == 3)
                e.tempo = static_cast<quint32>(byte(pos_)) << 16 |
                          static_cast<quint32>(byte(pos_ + 1)) << 8 | byte(pos_ + 2);
            pos_ += static_cast<qsizetype>(length);
            e.status = 0xFF;
            ended_ = type == 0x2F;
        } else {
            return fail(failed); // 0xF1..0xFE have no place in a file
        }
        e.end = pos_;
        return e;
    }

private:
    unsigned char byte(qsizetype at) const { return static_cast<unsigned char>(file_[at]); }
    std::optional<Event> fail(bool& failed) {
        failed = true;
        return std::nullopt;
    }
    // Seven bits a byte, highest first, with the top bit set while more follow: 81 48 gives 1 *
    // 128 + 72 = 200. A fourth byte that still asks for more is an error.
    bool vlq(quint64& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (pos_ >= end_)
                return false;
            const unsigned char b = byte(pos_++);
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }

    const QByteArray& file_;
    qsizetype pos_, end_;
    quint64 tick_ = 0;
    unsigned char running_ = 0;
    bool ended_ = false;
};

struct Track {
    qsizetype begin = 0, end = 0;
    std::vector<bool> keep; // one for each event, in the track's order
};

// The inverse of vlq(): groups are gathered lowest first and written out backwards, so 200 becomes
// 81 48. Ten groups of seven bits are enough for 64 bits.
void putVlq(QByteArray& out, quint64 v) {
    char bytes[10];
    int n = 0;
    bytes[n++] = static_cast<char>(v & 0x7F);
    while ((v >>= 7) != 0)
        bytes[n++] = static_cast<char>(0x80 | (v & 0x7F));
    while (n > 0)
        out += bytes[--n];
}

} // namespace

QByteArray thinned(const QByteArray& midi, const Limits& limits) {
    // A header of exactly 6 bytes is required because the code below takes the first chunk to
    // start at byte 14.
    if (midi.size() < 14 || !midi.startsWith("MThd") || be32(midi.constData() + 4) != 6)
        return midi;
    const int format =
        static_cast<unsigned char>(midi[8]) << 8 | static_cast<unsigned char>(midi[9]);
    const int division =
        static_cast<unsigned char>(midi[12]) << 8 | static_cast<unsigned char>(midi[13]);
    // Format 2 holds independent songs, for which a merge by tick would be wrong, and a division
    // of 0 would be divided by below.
    if (format > 1 || division == 0)
        return midi;

    std::vector<Track> tracks;
    for (qsizetype at = 14; at + 8 <= midi.size();) {
        const quint32 length = be32(midi.constData() + at + 4);
        // The loop condition leaves room for the 8-byte chunk head, so the subtraction cannot go
        // below zero. A chunk longer than the rest of the file leaves the input as it is.
        if (length > static_cast<quint64>(midi.size() - at - 8))
            return midi;
        // Chunks of other kinds are stepped over here and so do not reach the output.
        if (midi.mid(at, 4) == "MTrk")
            tracks.push_back({at + 8, at + 8 + static_cast<qsizetype>(length), {}});
        at += 8 + static_cast<qsizetype>(length);
    }
    if (tracks.empty())
        return midi;

    // All tracks in the order of their ticks, as the player comes to them:
    // seconds from the tempo changes met so far.
    const bool smpte = (division & 0x8000) != 0;
    // With the top bit set, the high byte is a negated frame rate and the low byte the ticks per
    // frame: E7 28 is 25 * 40 = 1000 ticks a second. A rate of 29 stands for 29.97.
    const double ticksPerSecond =
        smpte ? (-static_cast<qint8>(division >> 8) == 29 ? 29.97
                                                          : -static_cast<qint8>(division >> 8)) *
                    (division & 0xFF)
              : 0;
    // Zero ticks per frame would make the time of every event a division by zero.
    if (smpte && ticksPerSecond <= 0)
        return midi;
    std::vector<TrackReader> readers;
    for (const Track& t : tracks)
        readers.emplace_back(midi, t.begin, t.end);
    struct Head {
        quint64 tick;
        size_t track;
        Event event;
    };
    // A priority queue puts its greatest element on top, so the comparison is turned round to
    // bring up the lowest tick, and on a tie the lower track. The queue holds one event per track,
    // so it grows with the tracks and not with the events.
    const auto later = [](const Head& a, const Head& b) {
        return a.tick != b.tick ? a.tick > b.tick : a.track > b.track;
    };
    std::priority_queue<Head, std::vector<Head>, decltype(later)> heads(later);
    bool failed = false;
    for (size_t i = 0; i < readers.size(); ++i)
        if (auto e = readers[i].next(failed))
            heads.push({e->tick, i, *e});

    // 120 beats a minute, which MIDI assumes until a tempo change comes.
    quint32 tempo = 500000;
    quint64 tempoTick = 0;
    double tempoSeconds = 0;
    qint64 given = 0;
    qint64 second = -1;
    int inSecond = 0;
    std::array<int, 16 * 128> held{};
    while (!heads.empty() && !failed) {
        const Head h = heads.top();
        heads.pop();
        const Event& e = h.event;
        // Time is counted from the last tempo change, so earlier ticks keep their old tempo: at
        // division 480 and 500000, 960 ticks are 1 second. The merge order ensures e.tick is not
        // below tempoTick, so the unsigned difference cannot wrap.
        const double seconds =
            smpte ? static_cast<double>(e.tick) / ticksPerSecond
                  : tempoSeconds + static_cast<double>(e.tick - tempoTick) * tempo / 1e6 / division;
        bool keep = true;
        switch (e.kind) {
        case Kind::Tempo:
            if (!smpte && e.tempo > 0) {
                tempoSeconds = seconds;
                tempoTick = e.tick;
                tempo = e.tempo;
            }
            break;
        case Kind::EndOfTrack:
            break;
        case Kind::OtherMeta:
            keep = false;
            break;
        case Kind::NoteOff: {
            // A note-off is kept only if a kept note on its channel and key is still open. It
            // passes even in a full second or after the last one, so kept notes can end.
            int& n = held[static_cast<size_t>((e.status & 15) * 128 + (e.key & 127))];
            keep = n > 0;
            n -= keep ? 1 : 0;
            break;
        }
        case Kind::Channel:
        case Kind::SysEx: {
            // Counts left-out events too, because the total is what decides at the end whether the
            // file is thinned at all.
            ++given;
            // Past the last rendered second, every second is the same to the bound.
            const qint64 s = static_cast<qint64>(std::min(seconds, limits.seconds + 1.0));
            if (s != second) {
                second = s;
                inSecond = 0;
            }
            keep = s < limits.seconds && inSecond < limits.eventsPerSecond;
            if (keep) {
                ++inSecond;
                if (e.kind == Kind::Channel && (e.status & 0xF0) == 0x90)
                    ++held[static_cast<size_t>((e.status & 15) * 128 + (e.key & 127))];
            }
            break;
        }
        }
        // Every event gets a flag, including dropped ones; a skipped entry would shift all later
        // flags of the track in the second pass.
        tracks[h.track].keep.push_back(keep);
        if (auto next = readers[h.track].next(failed))
            heads.push({next->tick, h.track, *next});
    }
    if (failed || given <= limits.thinAbove)
        return midi;

    // The same tracks of the kept events, each with its status byte written
    // out (no running status across a left-out event) and its delta time
    // counted from the last kept one.
    QByteArray out = midi.left(14);
    // The first 14 bytes keep format and division, but the track count is rewritten to match the
    // chunks written below.
    out[10] = static_cast<char>((tracks.size() >> 8) & 0xFF);
    out[11] = static_cast<char>(tracks.size() & 0xFF);
    for (const Track& t : tracks) {
        QByteArray body;
        TrackReader reader(midi, t.begin, t.end);
        quint64 last = 0;
        size_t i = 0;
        while (auto e = reader.next(failed)) {
            if (i < t.keep.size() && t.keep[i]) {
                // With events at ticks 100, 180 and 250 and the middle one left out, the last gets
                // a delta of 150 instead of 70 and so keeps its time.
                putVlq(body, e->tick - last);
                last = e->tick;
                body += static_cast<char>(e->status);
                body += midi.mid(e->start, e->end - e->start);
            }
            ++i;
        }
        out += "MTrk";
        // The chunk length, highest byte first, is known only now, which is why the body is built
        // apart.
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((body.size() >> shift) & 0xFF);
        out += body;
    }
    return out;
}

} // namespace MidiThinning
