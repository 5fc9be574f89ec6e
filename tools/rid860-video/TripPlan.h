#pragma once

// The first run of a recorded trip: the route set, the lamp test, then each
// press of 送り a driver makes (or, without announcements, of データ送り), each
// once the one before has played out and the stop's time has passed, run on
// the trip's clock as fast as the machine allows. What comes of it is what
// the recording needs before its first frame: when each press falls, how
// long the trip lasts and when each stop is shown.

#include "TripRig.h"
#include "VideoEncoder.h"

#include "fare/Sequencer.h"

#include <QString>

#include <optional>
#include <vector>

struct TripPress {
    enum class Button { Route, TapeNext, Step };
    qint64 atMs = 0;
    Button button = Button::Route;
};

struct PlanChoices {
    QString routeText;     // keyed in for the route set: the route's number
    qint64 dwellMs = 3000; // at each stop once its announcements are over
    // Between two announcements at one stop (the English after the
    // Japanese): a driver presses again at once.
    qint64 followMs = 700;
    // From a timetable: each stop's departure after the first stop's, sped
    // up, 1 each; empty for none. The press that leaves stop k falls that
    // long after the first one, unless the one before is still playing.
    std::vector<qint64> departuresMs;
};

struct TripPlan {
    std::vector<TripPress> presses;
    std::vector<TripEvent> events; // the trip's, as the recording must repeat them
    qint64 endMs = 0;              // the last press played out and a stop's time after it
    std::vector<VideoMark> stops;  // "k name", from each stop shown to the next
    bool announcements = false;    // false: the stops stepped through without them
};

// The trip on `rig`; the reason when the route does not set (a message the
// program would have shown) or the trip never settles.
std::optional<QString> PlanTrip(TripRig& rig, const PlanChoices& choices, TripPlan& plan);

// Makes `press` on the display's panel, at the time its clock stands at.
void MakePress(HeadlessDisplay& display, const TripPress& press, const QString& routeText);
