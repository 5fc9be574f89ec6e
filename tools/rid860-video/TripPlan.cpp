/*
 * Works out a trip before it is recorded, by driving the display through its panel on a simulated
 * clock. Each press moves the clock on, is noted with its time, and is followed by a settle, so
 * the next press is timed from where the last one came to rest. Tape entries drive the trip when
 * there are any; otherwise the stops are stepped through one by one. The display's event log is
 * then turned into one mark per stop shown. MakePress is also what the recording run calls, so
 * both runs press alike.
 */
#include "TripPlan.h"

#include <algorithm>

void MakePress(HeadlessDisplay& display, const TripPress& press, const QString& routeText) {
    switch (press.button) {
    case TripPress::Button::Route:
        display.keyInRoute(routeText, QStringLiteral("1"));
        break;
    case TripPress::Button::TapeNext:
        display.panel().TapeNextPressed();
        break;
    case TripPress::Button::Step:
        display.panel().Step(1);
        break;
    }
}

std::optional<QString> PlanTrip(TripRig& rig, const PlanChoices& c, TripPlan& plan) {
    HeadlessDisplay& d = rig.display;
    SimulatedClock& clock = d.tripClock();
    const qsizetype before = d.messages().size();
    bool settled = true;
    // The time noted is the clock's own after the advance, not the one asked for, because the
    // recording schedules its presses from it. Once one settle fails, settled stays false and both
    // loops below end.
    const auto press = [&](qint64 at, TripPress::Button button) {
        clock.advanceTo(at);
        const TripPress p{clock.nowMs(), button};
        plan.presses.push_back(p);
        MakePress(d, p, c.routeText);
        bool done = false;
        d.settle(d.events().size(), &done);
        settled = settled && done;
    };

    press(0, TripPress::Button::Route);
    if (d.messages().size() > before)
        return d.messages().mid(before).join(QStringLiteral(" / "));
    const int stops = d.routeState().RecordCount;
    if (stops < 1 || d.routeState().currentStop() != 1)
        return QStringLiteral("the route set did not show the first stop");

    // The press that leaves a stop: a stop's time after the last sound, or
    // when the timetable has it.
    std::optional<qint64> firstLeave;
    const auto leaveAt = [&] {
        const qint64 rested = clock.nowMs() + c.dwellMs;
        const size_t k = static_cast<size_t>(d.routeState().CurrentIndex);
        if (c.departuresMs.empty() || k >= c.departuresMs.size())
            return rested;
        // The first departure taken from the timetable anchors all later ones. If that stop has
        // departure 0 and is left at 12000 ms, a stop with departure 60000 is left at 72000 ms, or
        // followMs from now if that is later.
        if (!firstLeave)
            firstLeave = rested - c.departuresMs[k];
        return std::max(clock.nowMs() + c.followMs, *firstLeave + c.departuresMs[k]);
    };

    plan.announcements = rig.tape.GetTapeCount() > 0;
    if (plan.announcements) {
        for (int entry = rig.tape.GetTapePos() + 1; entry <= rig.tape.GetTapeCount() && settled;
             ++entry) {
            const bool steps = rig.tape.GetTapeStepFlag(entry) == 1;
            press(steps ? leaveAt() : clock.nowMs() + c.followMs, TripPress::Button::TapeNext);
        }
    } else {
        while (d.routeState().currentStop() < stops && settled) {
            const int k = d.routeState().currentStop();
            press(leaveAt(), TripPress::Button::Step);
            if (d.routeState().currentStop() == k)
                break; // the panel did not step: nothing further would
        }
    }
    if (!settled)
        return QStringLiteral("the trip never comes to rest (a sound without end?)");
    plan.endMs = clock.nowMs() + c.dwellMs;
    plan.events = d.events();

    for (const TripEvent& e : plan.events) {
        if (e.kind != TripEvent::Kind::StopShown || e.number < 1 || e.number > stops)
            continue;
        // Two stops shown in the same millisecond would leave a mark of no length, so the later
        // one replaces the earlier.
        if (!plan.stops.empty() && plan.stops.back().startMs == e.atMs)
            plan.stops.pop_back();
        if (!plan.stops.empty())
            plan.stops.back().endMs = e.atMs;
        // The end is provisional: the next stop shown cuts it back to its own start, and the last
        // stop keeps the trip's end.
        plan.stops.push_back(
            {e.atMs, plan.endMs,
             QStringLiteral("%1 %2").arg(e.number).arg(d.stopTable()[e.number].Name)});
    }
    return std::nullopt;
}
