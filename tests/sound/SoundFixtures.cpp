/*
 * Makes small WAV and MIDI files in memory and measures sound samples. midiFile sorts the note
 * events by tick and writes them as one track, with be32 for the chunk lengths and varLen for the
 * time between events. toneLevel picks one frequency out of interleaved stereo, and peak gives the
 * loudest sample of any channel.
 */
#include "SoundFixtures.h"

#include "sound/WavFile.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace Fixtures {
namespace {

void be32(QByteArray& b, qint64 v) {
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
// Collects seven-bit groups from the low end, then writes them in reverse, all but the last with
// the top bit set: 480 becomes 83 60. Five bytes hold any 32-bit value.
void varLen(QByteArray& b, quint32 v) {
    char buf[5];
    int n = 0;
    buf[n++] = char(v & 0x7F);
    while ((v >>= 7))
        buf[n++] = char((v & 0x7F) | 0x80);
    while (n)
        b.append(buf[--n]);
}

} // namespace

QByteArray sineWav(double hz, int ms, int rate, int channels, double amplitude) {
    const int frames = rate * ms / 1000;
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const auto v =
            static_cast<std::int16_t>(std::sin(2 * M_PI * hz * i / rate) * amplitude * 32767);
        for (int c = 0; c < channels; ++c)
            samples.push_back(v);
    }
    return WavFile(samples.data(), static_cast<qint64>(samples.size()), rate, channels);
}

QByteArray midiFile(const std::vector<Note>& notes) {
    // Events on the same tick keep the order they were added, so with notes given in order, the
    // end of one comes before a repeat of its key starts.
    std::multimap<int, QByteArray> events;
    for (const Note& n : notes) {
        events.emplace(n.startTick, QByteArray("\x90", 1) + char(n.key) + char(100));
        if (n.lengthTicks >= 0)
            events.emplace(n.startTick + n.lengthTicks,
                           QByteArray("\x80", 1) + char(n.key) + char(0));
    }
    QByteArray track;
    varLen(track, 0);
    track += QByteArray("\xFF\x51\x03\x07\xA1\x20", 6); // 500000 us a quarter
    varLen(track, 0);
    track += QByteArray("\xC0\x00", 2);
    int now = 0;
    for (const auto& [tick, ev] : events) {
        varLen(track, static_cast<quint32>(tick - now));
        track += ev;
        now = tick;
    }
    varLen(track, 0);
    track += QByteArray("\xFF\x2F\x00", 3);
    QByteArray f("MThd");
    be32(f, 6);
    f += QByteArray("\x00\x00\x00\x01\x01\xE0", 6);
    f += "MTrk";
    be32(f, track.size());
    return f + track;
}

double toneLevel(const std::vector<std::int16_t>& stereo, int rate, double hz) {
    const double w = 2 * M_PI * hz / rate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    const size_t n = stereo.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const double s = stereo[i * 2] / 32768.0 + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    // Dividing by n takes out the length: a steady tone at half of full scale reads about 0.25.
    // Rounding can take power just below zero, hence the clamp.
    return n ? std::sqrt(std::max(0.0, power)) / static_cast<double>(n) : 0.0;
}

int peak(const std::vector<std::int16_t>& samples) {
    int p = 0;
    for (std::int16_t s : samples)
        p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

} // namespace Fixtures
