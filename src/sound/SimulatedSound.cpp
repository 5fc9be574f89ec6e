/*
 * Plays sounds and speeches as nothing but jobs on the trip's clock: opening a channel looks up a
 * length, playing schedules the end, and the job reports it to the listener by id. A slot's play
 * and end are set and cleared together, with 0 meaning none.
 */
#include "sound/SimulatedSound.h"

namespace {
// A play is waited for at most this much longer than it lasts, as on the mixer.
constexpr int kBoundSlackMs = 2000;
} // namespace

SimulatedChannels::SimulatedChannels(TripClock& clock, SoundLengths& lengths, SoundEnds& ends)
    : clock_(clock), lengths_(lengths), ends_(ends) {}

SimulatedChannels::~SimulatedChannels() {
    for (Slot& s : slots_)
        if (s.end)
            clock_.cancel(s.end);
}

// An idle slot returns at once, so stopping twice reports one end.
void SimulatedChannels::cut(Slot& s) {
    if (!s.play)
        return;
    if (s.end)
        clock_.cancel(s.end);
    // Told on the next turn, as the program hears a halt from the mixer.
    const quint64 play = s.play;
    s.play = 0;
    s.end = 0;
    clock_.schedule(clock_.nowMs(), [this, play] { ends_.soundEnded(play); });
}

void SimulatedChannels::close(int channel) {
    Slot& s = slots_.at(static_cast<size_t>(channel));
    cut(s);
    s.lengthMs = -1;
}

void SimulatedChannels::open(int channel, SoundKind kind, const QString& path) {
    close(channel);
    slots_.at(static_cast<size_t>(channel)).lengthMs = lengths_.soundMs(kind, path);
}

void SimulatedChannels::openWave(int channel, const QString& path) {
    open(channel, SoundKind::Wave, path);
}

void SimulatedChannels::openMidi(int channel, const QString& path) {
    open(channel, SoundKind::Midi, path);
}

SoundPlay SimulatedChannels::play(int channel) {
    Slot& s = slots_.at(static_cast<size_t>(channel));
    cut(s);
    // Nothing is open or the file cannot be played; a stopped channel keeps its length and can
    // play again.
    if (s.lengthMs < 0)
        return {};
    SoundPlay p;
    p.id = ++next_;
    // The cap keeps the sum within an int; a sound of 3000 ms gets 5000.
    p.boundMs = static_cast<int>(std::min<qint64>(s.lengthMs + kBoundSlackMs, 1 << 30));
    s.play = p.id;
    const quint64 play = p.id;
    s.end = clock_.schedule(clock_.nowMs() + s.lengthMs, [this, &s, play] {
        // Cleared before the listener is told, so that a play() it makes on this channel does not
        // cut the finished play and report it twice.
        s.end = 0;
        s.play = 0;
        ends_.soundEnded(play);
    });
    return p;
}

void SimulatedChannels::stop(int channel) {
    cut(slots_.at(static_cast<size_t>(channel)));
}

SimulatedSpeech::SimulatedSpeech(TripClock& clock, SoundLengths& lengths, SoundEnds& ends)
    : clock_(clock), lengths_(lengths), ends_(ends) {}

SimulatedSpeech::~SimulatedSpeech() {
    stop();
}

quint64 SimulatedSpeech::speak(const QString& text) {
    stop();
    spoken_ << text;
    const quint64 id = ++next_;
    // A negative length counts as 0, so the end is never scheduled in the past.
    end_ =
        clock_.schedule(clock_.nowMs() + std::max<qint64>(lengths_.speechMs(text), 0), [this, id] {
            end_ = 0;
            ends_.speechEnded(id);
        });
    return id;
}

// Unlike a cut on the channels, this drops the pending end without telling the listener.
void SimulatedSpeech::stop() {
    if (end_)
        clock_.cancel(end_);
    end_ = 0;
}
