#pragma once

#include "fare/Clock.h"
#include "fare/DataIo.h"
#include "fare/Ports.h"
#include "fare/RouteState.h"
#include "fare/Sequencer.h"
#include "fare/StopTable.h"

#include <QDate>

#include <functional>

class OptionValues;
class Prompter;

// The route set ("リセット") and the data steps ("データ送り" / "データ戻し").
class RouteOps {
public:
    struct Ports {
        SoundPort& sound;
        TapePort& tape;
        StopNamePort& stopName;
        FareCellsPort& cells;
        ControlPanelPort& panel;
        PresenterPort& presenter;
        Sequencer& trip; // the lamp test's time and the waited step sound
        Prompter& prompter;
        const Clock& clock; // the TicketDate's day
    };

    RouteOps(StopTable& table, RouteState& state, const OptionValues& options, Ports ports);

    static constexpr int kLampTestMs = 3000;

    // A route set with the route and section texts read from the panel.
    // Every failure is shown as a plain message; none escapes. It ends on the
    // trip's clock: the lamp test lasts kLampTestMs, and the announcements
    // are loaded once the sound side has started.
    void RouteSet(const QString& routeText, const QString& sectionText);

    // One step: index 1 forward, 0 back. Does nothing at either end. A failure
    // of the sound or of DispData is shown as a plain message. A step sound
    // played out ("同期再生") ends before the stop is shown.
    void Step(int index);

    // The section a section text selects: 0 or empty → 1, above 300 → 300.
    static qint16 SectionFromText(const QString& sectionText);
    // The route number text for file names: digits without leading zeros.
    static QString RouteNumberText(const QString& routeText);

    static QString MessageFor(const LoadResult& r);

private:
    void loadRoute(const QString& fareFolder, const QString& tapeFolder);
    void endLampTest(int savedMode);
    SoundPlay playStepSound();

    StopTable& table_;
    RouteState& state_;
    const OptionValues& options_;
    Ports ports_;
};
