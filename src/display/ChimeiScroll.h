#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QtGlobal>

#include <functional>

// Time source and wake-up of the stop-name scroll. The element runs one scroll
// cycle per wake-up; tests put a clock of their own in its place.
class ChimeiClock {
public:
    virtual ~ChimeiClock() = default;
    // Monotonic time in milliseconds.
    virtual double nowMs() const = 0;
    // Runs the handler once at `ms`, or as soon after as the event loop allows.
    // There is at most one pending wake-up: a new request replaces it.
    virtual void wakeAt(double ms) = 0;
    virtual void cancel() = 0;

    void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }

protected:
    void fire() {
        if (handler_)
            handler_();
    }

private:
    std::function<void()> handler_;
};

// The clock of the running program: a precise single-shot timer on the
// window thread. A bare timer event, without a QTimer's signal, as it fires
// 60 times a second for as long as a name scrolls.
class ChimeiQtClock : public ChimeiClock {
public:
    ChimeiQtClock();
    double nowMs() const override;
    void wakeAt(double ms) override;
    void cancel() override;

private:
    class Waker : public QObject {
    public:
        explicit Waker(ChimeiQtClock& clock) : clock_(clock) {}
        QBasicTimer timer;

    protected:
        void timerEvent(QTimerEvent* e) override;

    private:
        ChimeiQtClock& clock_;
    };

    QElapsedTimer elapsed_;
    Waker waker_{*this};
};

// Arithmetic of the scroll: where the text surface's left edge goes in each
// cycle, when the name has left the window and must pause before it comes in
// again from the right, and when the scroll ends.
//
// A cycle moves the name by the whole part of Speed/200 before the surface is
// placed and by the real part after the stop check, so the two halves of the
// distance straddle the point where a new name can be set. The cycle is cut at
// that point: cycle() first finishes the previous cycle (stop check, real
// part), then runs the next one up to the placing and the wrap test.
class ChimeiScroller {
public:
    // One cycle a display frame.
    static constexpr double CyclesPerSecond = 60.0;
    static constexpr double CycleMs = 1000.0 / CyclesPerSecond;

    struct Inputs {
        qint16 speed = 0;
        qint32 startWait = 0; // ms
        bool stop = false;
        int surfaceWidth = 0;
    };
    enum class Next { Frame, Pause, Ended };
    struct Step {
        float leftEdge = 0; // where the text surface's left edge goes
        Next next = Next::Ended;
        qint32 pauseMs = 0; // with Next::Pause
    };

    // A speed of 0 would never move the name; the element keeps the 1.
    static qint16 startSpeed(qint16 speed) { return speed == 0 ? qint16(1) : speed; }

    // Starts from the frame's right edge; replaces a running scroll.
    void start();
    bool running() const { return running_; }
    void stop() { running_ = false; }
    Step cycle(const Inputs& in);
    double pos() const { return pos_; }

private:
    double pos_ = 0;
    bool running_ = false;
    bool first_ = false;
};
