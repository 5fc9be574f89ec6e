#pragma once

#include "fare/CtlPorts.h"
#include "fare/Ports.h"

#include <QElapsedTimer>
#include <QObject>

#include <map>
#include <utility>

class QTimer;

// The window thread's own implementations of two ports.

// The trip's clock on the event loop: a steady clock from its making and
// one precise timer for the earliest job, so that the lamp test lasts its
// three seconds to the millisecond. Nothing waits in it: the event loop runs
// on meanwhile. Jobs run in the order of their times (and of their
// scheduling, for one time) however late the loop comes to them, as on the
// simulated clock; a job a running one schedules for a time already passed
// runs at the loop's next turn, after the others that were due.
class QtTripClock : public QObject, public TripClock {
public:
    QtTripClock();
    ~QtTripClock() override;
    qint64 nowMs() const override { return started_.elapsed(); }
    int schedule(qint64 atMs, Job job) override;
    void cancel(int id) override;

private:
    using Key = std::pair<qint64, unsigned long long>; // time, then order of scheduling
    void runDue();
    void arm();

    QElapsedTimer started_;
    QTimer* timer_;
    std::map<Key, std::pair<int, Job>> jobs_;
    std::map<int, Key> keys_;
    int next_ = 0;
    unsigned long long order_ = 0;
};

// Hides every window and leaves the main event loop; nothing the user does
// afterwards reaches a window.
class QtProgramEnd : public ProgramEndPort {
public:
    void EndProgram() override;
};
