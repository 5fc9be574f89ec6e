#pragma once

#include <QByteArray>

// A standard MIDI file may ask for far more than the synth is ever given:
// the renderer passes at most so many events a second of song (a MIDI
// cable's worth) and renders at most so many seconds, but FluidSynth reads
// every event of the file into memory first, some 50 bytes each, before a
// note sounds. A file beyond what could be played is thinned to it before
// the synth reads it; every other file is played as it is.
namespace MidiThinning {

struct Limits {
    int eventsPerSecond = 1000; // given to the synth in one second of song
    int seconds = 300;          // of song rendered at most
    // Files with no more events to give than this are left as they are.
    qint64 thinAbove = 600000;
};

// `midi` itself when it gives no more than `limits.thinAbove` events (note
// and controller messages, system exclusive messages; a note-off is not
// counted) or cannot be read as a standard MIDI file of format 0 or 1 (the
// synth's own reading decides then). Otherwise the same tracks with, in each
// second of song time, the events after the first `eventsPerSecond` left out,
// and a left-out note's note-off with it; the events after the last rendered
// second; and the meta events that carry no sound (texts, markers, key and
// time signatures). Tempo changes and the ends of tracks stay.
QByteArray thinned(const QByteArray& midi, const Limits& limits = {});

} // namespace MidiThinning
