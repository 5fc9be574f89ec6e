#pragma once

#include "fare/CtlPorts.h"
#include "fare/Ports.h"

#include <QElapsedTimer>
#include <QObject>

#include <map>

class QTimer;

// The window thread's own implementations of two ports.

// The trip's clock on the event loop: a steady clock from its making and
// precise timers, so that the lamp test lasts its three seconds to the
// millisecond. Nothing waits in it: the event loop runs on meanwhile.
class QtTripClock : public QObject, public TripClock {
public:
    QtTripClock();
    ~QtTripClock() override;
    qint64 nowMs() const override { return started_.elapsed(); }
    int schedule(qint64 atMs, Job job) override;
    void cancel(int id) override;

private:
    QElapsedTimer started_;
    std::map<int, QTimer*> timers_;
    int next_ = 0;
};

// Hides every window and leaves the main event loop; nothing the user does
// afterwards reaches a window.
class QtProgramEnd : public ProgramEndPort {
public:
    void EndProgram() override;
};
