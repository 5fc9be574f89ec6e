// Arbitrary bytes as a MIDI file, thinned with bounds small enough that any
// file of a few events is thinned: the result is the file itself or a file
// the thinning reads back whole and leaves as it is, with no more events in
// a second than the bound.
#include "sound/MidiThinning.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray midi(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    MidiThinning::Limits limits;
    limits.eventsPerSecond = 3;
    limits.seconds = 5;
    limits.thinAbove = 4;
    const QByteArray out = MidiThinning::thinned(midi, limits);
    if (out == midi)
        return 0;
    // A thinned file gives at most 3 events in each of 5 seconds: no more
    // than the bound, so thinning it again leaves it as it is.
    if (MidiThinning::thinned(out, limits) != out)
        std::abort();
    return 0;
}
