#include "fare/Sequencer.h"

#include <utility>

namespace {

// A sound that gives no bound of its own is waited for this long at most.
constexpr int kDefaultBoundMs = 2000;

// Counts a running press for as long as it runs, whatever leaves it.
struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
};

} // namespace

Sequencer::Sequencer(TripClock& clock, TripLog* log) : clock_(clock), log_(log) {}

Sequencer::~Sequencer() {
    for (const Wait& w : waits_)
        if (w.timer)
            clock_.cancel(w.timer);
}

void Sequencer::note(TripEvent::Kind kind, int number, const QString& text, quint64 id) {
    if (log_)
        log_->note(TripEvent{clock_.nowMs(), kind, number, text, id});
}

void Sequencer::press(const QString& what, int index, Job job) {
    note(TripEvent::Kind::Pressed, index, what);
    if (depth_ > 0) {
        run(job);
        return;
    }
    if (busy()) {
        presses_.push_back(std::move(job));
        return;
    }
    run(job);
    pump();
}

void Sequencer::after(int ms, Job rest) {
    Wait w;
    w.until = Until::Time;
    w.atMs = clock_.nowMs() + std::max(ms, 0);
    w.rest = std::move(rest);
    wait(std::move(w));
}

void Sequencer::afterSound(const SoundPlay& play, Job rest) {
    if (!play.plays()) {
        if (play.pauseMs > 0)
            after(play.pauseMs, std::move(rest));
        else
            rest();
        return;
    }
    Wait w;
    w.until = Until::Sound;
    w.play = play.id;
    w.atMs = clock_.nowMs() + (play.boundMs > 0 ? play.boundMs : kDefaultBoundMs);
    w.pauseMs = play.pauseMs;
    w.rest = std::move(rest);
    wait(std::move(w));
}

void Sequencer::afterReady(Job rest) {
    if (ready_) {
        rest();
        return;
    }
    Wait w;
    w.until = Until::Ready;
    w.rest = std::move(rest);
    wait(std::move(w));
}

void Sequencer::ready() {
    ready_ = true;
    for (Wait& w : waits_)
        if (w.until == Until::Ready)
            w.over = true;
    pump();
}

void Sequencer::wait(Wait w) {
    w.serial = ++serial_;
    waits_.push_back(std::move(w));
    if (waits_.size() == 1)
        arm(waits_.front());
}

void Sequencer::arm(Wait& w) {
    if (w.until == Until::Ready) {
        w.over = ready_;
        return;
    }
    const unsigned serial = w.serial;
    w.timer = clock_.schedule(w.atMs, [this, serial] {
        for (Wait& x : waits_)
            if (x.serial == serial)
                x.timer = 0;
        overAt(serial);
    });
}

void Sequencer::overAt(unsigned serial) {
    if (waits_.empty() || waits_.front().serial != serial)
        return;
    waits_.front().over = true;
    pump();
}

void Sequencer::soundEnded(quint64 play) {
    note(TripEvent::Kind::SoundEnded, 0, {}, play);
    if (waits_.empty())
        return;
    Wait& w = waits_.front();
    if (w.until != Until::Sound || w.play != play || w.over)
        return;
    if (w.timer)
        clock_.cancel(w.timer);
    w.timer = 0;
    if (w.pauseMs > 0) {
        // The pause asked for after the sound runs from its end.
        w.until = Until::Time;
        w.atMs = clock_.nowMs() + w.pauseMs;
        w.pauseMs = 0;
        arm(w);
        return;
    }
    w.over = true;
    pump();
}

void Sequencer::speechEnded(quint64 speech) {
    // The program never waits for a speech to end; the trip's log keeps it.
    note(TripEvent::Kind::SpeechEnded, 0, {}, speech);
}

void Sequencer::run(const Job& job) {
    const Depth running(depth_);
    job();
}

void Sequencer::pump() {
    // News that comes while a press runs (a modal window inside it lets the
    // event loop turn) is kept, and the rest runs once that press returns.
    if (depth_ > 0)
        return;
    for (;;) {
        if (!waits_.empty()) {
            Wait& front = waits_.front();
            if (!front.over)
                return;
            if (front.timer)
                clock_.cancel(front.timer);
            Job rest = std::move(front.rest);
            waits_.pop_front();
            // A wait registered by that rest, or after this one, is next.
            if (!waits_.empty())
                arm(waits_.front());
            run(rest);
            continue;
        }
        if (presses_.empty())
            return;
        Job next = std::move(presses_.front());
        presses_.pop_front();
        run(next);
    }
}
