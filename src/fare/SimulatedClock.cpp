/*
 * Runs jobs from a map sorted by due time, moving the time only forward.
 */
#include "fare/SimulatedClock.h"

#include <algorithm>
#include <limits>

int SimulatedClock::schedule(qint64 atMs, Job job) {
    const int id = ++nextId_;
    // A time already past is raised to now_, so that job runs after those already scheduled for
    // now_.
    jobs_.emplace(std::pair{std::max(atMs, now_), ++order_}, std::pair{id, std::move(job)});
    return id;
}

void SimulatedClock::cancel(int id) {
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
        if (it->second.first == id) {
            jobs_.erase(it);
            return;
        }
}

std::optional<qint64> SimulatedClock::nextDue() const {
    if (jobs_.empty())
        return std::nullopt;
    return jobs_.begin()->first.first;
}

bool SimulatedClock::runNext(qint64 limit) {
    if (jobs_.empty() || jobs_.begin()->first.first > limit)
        return false;
    auto it = jobs_.begin();
    now_ = std::max(now_, it->first.first);
    // Taken out of the map before it runs, since the job may itself schedule or cancel.
    Job job = std::move(it->second.second);
    jobs_.erase(it);
    job();
    return true;
}

void SimulatedClock::advanceTo(qint64 ms) {
    while (runNext(ms)) {
    }
    now_ = std::max(now_, ms);
}

bool SimulatedClock::runUntilIdle(int maxJobs) {
    for (int n = 0; n < maxJobs; ++n)
        if (!runNext(std::numeric_limits<qint64>::max()))
            return true;
    // The last permitted job may have emptied the map, which still counts as idle.
    return jobs_.empty();
}
