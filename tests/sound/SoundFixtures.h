#pragma once

#include "support/FareFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <ostream>
#include <vector>

// Small sound files made on the spot.
namespace Fixtures {

// A 16-bit PCM WAV of a sine tone.
QByteArray sineWav(double hz, int ms, int rate = 22050, int channels = 1, double amplitude = 0.5);

struct Note {
    int startTick;
    int lengthTicks; // < 0: no note-off at all
    int key;
};
// A format-0 MIDI file, 480 ticks to the quarter note at 120 beats a
// minute (a tick is 1/960 s), piano.
QByteArray midiFile(const std::vector<Note>& notes);

using fixture::writeFile;

// Strength of `hz` in interleaved stereo samples (Goertzel on the left).
double toneLevel(const std::vector<std::int16_t>& stereo, int rate, double hz);
// The largest absolute sample.
int peak(const std::vector<std::int16_t>& samples);

} // namespace Fixtures

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
