#pragma once

#include "fare/Ports.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

// One thing that happened on a trip, at its time on the trip's clock.
struct TripEvent {
    enum class Kind {
        Pressed,       // text: what the driver pressed, number: its index
        LampTestOn,    // every segment of the 40 cells lit
        LampTestOff,   // the cells back to zero
        Stepped,       // number: the stop stepped to
        StopShown,     // number: the stop the display shows from now on
        SoundStarted,  // text: the file, number: the channel 1..4, id: the play
        SoundEnded,    // id: the play
        SpeechStarted, // text: what the voice is given, number: the entry, id
        SpeechEnded,   // id: the speech
    };
    qint64 atMs = 0;
    Kind kind = Kind::Pressed;
    int number = 0;
    QString text;
    quint64 id = 0;
};

// Where the events of a trip are kept; the program keeps none.
class TripLog {
public:
    virtual ~TripLog() = default;
    virtual void note(const TripEvent& event) = 0;
};

// The driver's presses and what each waits for, in order, on the trip's
// clock. A press runs at once unless an earlier one is still waiting (the
// lamp test's three seconds, a step sound or a chime played out, the sound
// side starting up); then it waits its turn, so that input given meanwhile is
// kept and handled in the order it came, never dropped. Nothing here blocks:
// a press that waits hands the rest of itself over (after, afterSound,
// afterReady) and returns, and the clock's timer or the sound side's news
// runs that rest.
class Sequencer : public SoundEnds {
public:
    using Job = std::function<void()>;

    explicit Sequencer(TripClock& clock, TripLog* log = nullptr);
    ~Sequencer() override;
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;

    // A press of the driver. Called from within a running press (a call the
    // press makes itself, or one from a modal window it opened) it runs at
    // once, as the call it is.
    void press(const QString& what, int index, Job job);

    // From within a press: the rest of it once `ms` have passed.
    void after(int ms, Job rest);
    // From within a press: the rest of it once `play` has ended (or its
    // bound has passed without news) and then its pause; at once when
    // nothing plays.
    void afterSound(const SoundPlay& play, Job rest);
    // From within a press: the rest of it once the sound side has started.
    void afterReady(Job rest);
    // The sound side has started.
    void ready();

    // Whether a press is waiting or waits its turn.
    bool busy() const { return !waits_.empty() || !presses_.empty(); }
    // Whether a press made now would run at once.
    bool runsNow() const { return depth_ > 0 || !busy(); }

    TripClock& clock() const { return clock_; }
    // Keeps `event` at the clock's time, when there is a log.
    void note(TripEvent::Kind kind, int number = 0, const QString& text = {}, quint64 id = 0);

    // SoundEnds
    void soundEnded(quint64 play) override;
    void speechEnded(quint64 speech) override;

private:
    enum class Until { Time, Sound, Ready };
    struct Wait {
        Until until = Until::Time;
        quint64 play = 0;
        qint64 atMs = 0; // Time: when it is over; Sound: the bound
        int pauseMs = 0; // Sound: after the end
        Job rest;
        unsigned serial = 0;
        bool over = false;
        int timer = 0;
    };

    void wait(Wait w);
    void arm(Wait& w);
    void overAt(unsigned serial);
    void run(const Job& job);
    void pump();

    TripClock& clock_;
    TripLog* log_;
    std::deque<Wait> waits_; // the first one is the one waited for
    std::deque<Job> presses_;
    unsigned serial_ = 0;
    int depth_ = 0;
    bool ready_ = false;
};
