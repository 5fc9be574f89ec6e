/*
 * Keeps timed jobs on the event loop and ends the program. jobs_ orders the jobs by time, keys_
 * finds a job's place from its id, and the two must change together. Each change to them leads to
 * arm, which aims the one timer at the earliest job.
 */
#include "app/QtPorts.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>

QtTripClock::QtTripClock() : timer_(new QTimer(this)) {
    started_.start();
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &QtTripClock::runDue);
}

QtTripClock::~QtTripClock() = default;

int QtTripClock::schedule(qint64 atMs, Job job) {
    const int id = ++next_;
    const Key key{atMs, order_++};
    jobs_.emplace(key, std::pair{id, std::move(job)});
    keys_.emplace(id, key);
    arm();
    return id;
}

void QtTripClock::cancel(int id) {
    const auto it = keys_.find(id);
    if (it == keys_.end())
        return;
    jobs_.erase(it->second);
    keys_.erase(it);
    arm();
}

void QtTripClock::runDue() {
    // What is due now, in order; what those jobs schedule waits for the next
    // turn, so that a job that keeps scheduling itself cannot hold the loop.
    const qint64 now = nowMs();
    const unsigned long long before = order_;
    while (!jobs_.empty() && jobs_.begin()->first.first <= now &&
           jobs_.begin()->first.second < before) {
        // Taken out of both maps before it runs, since the job may itself call schedule or cancel.
        auto node = jobs_.extract(jobs_.begin());
        keys_.erase(node.mapped().first);
        node.mapped().second();
    }
    arm();
}

void QtTripClock::arm() {
    if (jobs_.empty()) {
        timer_->stop();
        return;
    }
    // An overdue job gives 0; for one two days off the timer fires after 24 hours, and runDue
    // finds nothing due and arms it again.
    timer_->start(static_cast<int>(
        std::clamp<qint64>(jobs_.begin()->first.first - nowMs(), 0, 24 * 3600 * 1000)));
}

void QtProgramEnd::EndProgram() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    QCoreApplication::exit(0);
}
