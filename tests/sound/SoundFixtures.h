#pragma once

#include "fare/Ports.h"
#include "support/FareFile.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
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

// The end news a mixer tells, kept with the time each came (from the
// recorder's making), on whichever thread tells it.
class EndsHeard : public SoundEnds {
public:
    EndsHeard() { started_.start(); }
    void soundEnded(quint64 play) override { add(sounds_, play); }
    void speechEnded(quint64 speech) override { add(speeches_, speech); }
    qint64 elapsedMs() const { return started_.elapsed(); }
    // When the end of `id` came, waiting for it up to `limitMs`; -1 when it
    // did not come.
    qint64 soundAt(quint64 id, int limitMs = 30000) { return at(sounds_, id, limitMs); }
    qint64 speechAt(quint64 id, int limitMs = 30000) { return at(speeches_, id, limitMs); }
    // How often the end of `id` has come so far.
    int soundCount(quint64 id) {
        std::lock_guard lock(m_);
        return static_cast<int>(std::count_if(sounds_.begin(), sounds_.end(),
                                              [id](const auto& e) { return e.first == id; }));
    }

private:
    using Heard = std::vector<std::pair<quint64, qint64>>;
    void add(Heard& h, quint64 id) {
        std::lock_guard lock(m_);
        h.emplace_back(id, started_.elapsed());
        cv_.notify_all();
    }
    qint64 at(const Heard& h, quint64 id, int limitMs) {
        std::unique_lock lock(m_);
        qint64 when = -1;
        cv_.wait_for(lock, std::chrono::milliseconds(limitMs), [&] {
            for (const auto& e : h)
                if (e.first == id)
                    when = e.second;
            return when >= 0;
        });
        return when;
    }
    QElapsedTimer started_;
    std::mutex m_;
    std::condition_variable cv_;
    Heard sounds_, speeches_;
};

} // namespace Fixtures

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
