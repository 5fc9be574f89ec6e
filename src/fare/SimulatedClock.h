#pragma once

#include "fare/Clock.h"
#include "fare/Ports.h"

#include <QDateTime>

#include <map>
#include <optional>
#include <utility>

// A trip's clock that stands still until it is moved: what is scheduled runs
// when the clock is moved past it, in the order of its time (and of its
// scheduling, for the same time), with the clock standing at that time. A
// whole trip thus runs as fast as the machine allows, the same on every run.
// Its wall clock (the ticket's date and time) is the start plus the trip's
// time.
class SimulatedClock : public TripClock, public Clock {
public:
    explicit SimulatedClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0)))
        : start_(std::move(start)) {}

    qint64 nowMs() const override { return now_; }
    int schedule(qint64 atMs, Job job) override;
    void cancel(int id) override;
    QDateTime now() const override { return start_.addMSecs(now_); }

    // Runs everything due up to `ms`; the clock then stands at `ms` (or where
    // it stood, when that is later).
    void advanceTo(qint64 ms);
    void advanceBy(qint64 ms) { advanceTo(now_ + ms); }
    // Runs everything scheduled, however far ahead, including what that
    // schedules in turn, until nothing is left; false when `maxJobs` ran and
    // more remain (a trip that never settles).
    bool runUntilIdle(int maxJobs = 1000000);
    // When the next job is due, if any is.
    std::optional<qint64> nextDue() const;

private:
    bool runNext(qint64 limit);

    QDateTime start_;
    qint64 now_ = 0;
    int nextId_ = 0;
    unsigned long long order_ = 0;
    // By time, then by order of scheduling.
    std::map<std::pair<qint64, unsigned long long>, std::pair<int, Job>> jobs_;
};
