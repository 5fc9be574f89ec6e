/*
 * Timer and position arithmetic of the scroll. Each wake-up fires the handler once, and nothing
 * repeats unless wakeAt() is called again. start() must come before cycle(), which otherwise
 * reports Ended.
 */
#include "display/ChimeiScroll.h"

#include "display/ChimeiLayout.h"

#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <limits>

ChimeiQtClock::ChimeiQtClock() {
    elapsed_.start();
}

double ChimeiQtClock::nowMs() const {
    return double(elapsed_.nsecsElapsed()) / 1e6;
}

void ChimeiQtClock::wakeAt(double ms) {
    const double wait = std::ceil(std::max(0.0, ms - nowMs()));
    waker_.timer.start(int(std::min<double>(wait, std::numeric_limits<int>::max())),
                       Qt::PreciseTimer, &waker_);
}

void ChimeiQtClock::cancel() {
    waker_.timer.stop();
}

void ChimeiQtClock::Waker::timerEvent(QTimerEvent* e) {
    if (e->timerId() != timer.timerId())
        return QObject::timerEvent(e);
    // One wake-up a request: the handler asks for the next.
    timer.stop();
    // The timer is stopped before this call because the handler may arm it again; stopping it
    // afterwards would cancel that request.
    clock_.fire();
}

void ChimeiScroller::start() {
    pos_ = Chimei::FrameWidth;
    running_ = true;
    first_ = true;
}

ChimeiScroller::Step ChimeiScroller::cycle(const Inputs& in) {
    if (!running_)
        return {0.0f, Next::Ended, 0};
    if (!first_) {
        if (in.stop) {
            running_ = false;
            return {0.0f, Next::Ended, 0};
        }
        // At speed 500 the first cycle places the edge at 430; the next takes 2.5 here and 2
        // below, giving 425.5.
        pos_ -= double(in.speed) / 200.0;
    }
    first_ = false;
    pos_ -= in.speed / 200; // truncated toward zero
    const float left = float(pos_);
    if (left <= -float(in.surfaceWidth)) {
        pos_ = Chimei::FrameWidth;
        return {float(Chimei::FrameWidth), Next::Pause, std::max<qint32>(0, in.startWait)};
    }
    return {left, Next::Frame, 0};
}
