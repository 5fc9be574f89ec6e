// A MIDI file of more events than the renderer could ever give the synth is
// thinned to what it would give before the synth reads it; any other file
// reaches the synth as it is.
#include "SoundFixtures.h"
#include "sound/MidiRenderer.h"
#include "sound/MidiThinning.h"

#include <gtest/gtest.h>

namespace {

QByteArray be(quint32 v, int bytes) {
    QByteArray out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
    return out;
}

QByteArray file(int format, const std::vector<QByteArray>& tracks, int division = 480) {
    QByteArray out = "MThd" + be(6, 4) + be(format, 2) +
                     be(static_cast<quint32>(tracks.size()), 2) +
                     be(static_cast<quint32>(division), 2);
    for (const QByteArray& t : tracks)
        out += "MTrk" + be(static_cast<quint32>(t.size()), 4) + t;
    return out;
}

// Note-ons of one key after another, running status, `gap` ticks apart, each
// ended at once; and a text meta event, which carries no sound.
QByteArray flood(int notes, int gap) {
    QByteArray t = QByteArray("\x00\xFF\x01\x04text", 8) + QByteArray("\x00\x90", 2);
    for (int i = 0; i < notes; ++i) {
        t += (i == 0 ? QByteArray() : QByteArray(1, static_cast<char>(gap))) +
             static_cast<char>(36 + i % 60) + static_cast<char>(100);
        t += QByteArray(1, '\0') + static_cast<char>(36 + i % 60) + '\0';
    }
    return t + QByteArray("\x00\xFF\x2F\x00", 4);
}

// The channel events and metas of a thinned file's tracks: it must read
// back as a file of the format.
struct Counted {
    int noteOns = 0, noteOffs = 0, metas = 0;
};
Counted count(const QByteArray& midi) {
    Counted c;
    qsizetype at = 14;
    while (at + 8 <= midi.size()) {
        const qsizetype end = at + 8 + static_cast<qsizetype>(be(0, 0).size());
        quint32 length = 0;
        for (int i = 0; i < 4; ++i)
            length = length << 8 | static_cast<unsigned char>(midi[at + 4 + i]);
        qsizetype p = at + 8;
        const qsizetype stop = p + length;
        (void)end;
        while (p < stop) {
            while (static_cast<unsigned char>(midi[p++]) & 0x80) {
            }
            const unsigned char s = static_cast<unsigned char>(midi[p++]);
            if (s == 0xFF) {
                ++c.metas;
                ++p;
                p += static_cast<unsigned char>(midi[p]) + 1;
            } else if ((s & 0xF0) == 0x90) {
                (midi[p + 1] ? c.noteOns : c.noteOffs) += 1;
                p += 2;
            } else {
                ADD_FAILURE() << "status " << int(s) << " written";
                return c;
            }
        }
        at = stop;
    }
    return c;
}

} // namespace

TEST(MidiThinning, OnlyAFileBeyondWhatCouldBePlayedIsThinned) {
    MidiThinning::Limits limits;
    limits.eventsPerSecond = 1000;
    limits.seconds = 300;
    limits.thinAbove = 5000;
    // 480 ticks a beat at 120 a minute: 960 ticks a second.
    const QByteArray small = file(0, {flood(4000, 0)});
    EXPECT_EQ(MidiThinning::thinned(small, limits), small) << "no more than thinAbove";
    const QByteArray damaged = file(0, {flood(9000, 0).chopped(6)});
    EXPECT_EQ(MidiThinning::thinned(damaged, limits), damaged);
    const QByteArray format2 = file(2, {flood(9000, 0)});
    EXPECT_EQ(MidiThinning::thinned(format2, limits), format2);

    const struct {
        const char* what;
        QByteArray midi;
        int noteOns;
    } cases[] = {
        // All at the first tick: one second's worth, each with its note-off.
        {"9,000 notes at once", file(0, {flood(9000, 0)}), 1000},
        // 96 ticks apart: ten a second, all kept.
        {"ten a second for 900 s", file(0, {flood(9000, 96)}), 3000},
        // The second track's tempo of a beat a second halves the rate.
        {"a tempo change in another track",
         file(1, {QByteArray("\x00\xFF\x51\x03\x0F\x42\x40\x00\xFF\x2F\x00", 11), flood(9000, 96)}),
         1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray out = MidiThinning::thinned(c.midi, limits);
        ASSERT_NE(out, c.midi);
        const Counted n = count(out);
        EXPECT_EQ(n.noteOns, c.noteOns);
        EXPECT_EQ(n.noteOffs, c.noteOns);
        EXPECT_EQ(n.metas, c.midi.count("\xFF\x2F") + c.midi.count("\xFF\x51"))
            << "texts go, tempo changes and the ends of tracks stay";
        EXPECT_EQ(MidiThinning::thinned(out, limits), out);
    }
}

// A flood the renderer thins still gives the synth all it may have: the
// first second's notes, each with its note-off.
TEST(MidiThinning, AThinnedFloodGivesTheSynthASecondsWorth) {
    const qint64 threshold =
        qint64{2} * MidiRenderer::kMaxEventsPerSecond * MidiRenderer::kMaxSeconds;
    const QByteArray big = file(0, {flood(static_cast<int>(threshold) + 1, 0)});
    MidiThinning::Limits limits;
    limits.thinAbove = threshold;
    EXPECT_LT(MidiThinning::thinned(big, limits).size(), big.size() / 100);
    MidiRenderer r(8000);
    EXPECT_FALSE(r.render(big).empty());
    EXPECT_EQ(r.eventsPlayed(), 2 * MidiRenderer::kMaxEventsPerSecond);
}
