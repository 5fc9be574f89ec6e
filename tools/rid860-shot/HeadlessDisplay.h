#pragma once

// The fare display without a window and without sound: the program's own
// logic (the options and the settings file, the control panel's rules, the
// fare presentation, the backlight) writing into a DisplayState, which the
// DisplayScene draws. What the program's windows would show for the same
// route, options and presses, pixel for pixel; what its message boxes
// would say is kept as text.

#include "backlight/Backlight.h"
#include "display/DisplayOptionTargets.h"
#include "display/DisplayScene.h"
#include "display/DisplayState.h"
#include "display/DisplayStateWriter.h"
#include "fare/Clock.h"
#include "fare/ControlPanel.h"
#include "fare/FarePresentation.h"
#include "fare/RouteState.h"
#include "fare/Sequencer.h"
#include "fare/SimulatedClock.h"
#include "fare/StopTable.h"
#include "settings/OptionValues.h"
#include "settings/OptionsLogic.h"
#include "settings/SettingsStore.h"
#include "ticket/TicketHost.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class HeadlessDisplay {
public:
    // The first-start options, then those of the settings file `settingsPath`
    // when it names one (read, never written). Needs a QGuiApplication.
    explicit HeadlessDisplay(const QString& settingsPath = QString());
    ~HeadlessDisplay();
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

    // Why the settings file did not load, as the program would have said it;
    // nothing when it loaded or none was named.
    const std::optional<QString>& settingsFailure() const { return settingsFailure_; }
    // Every message the program would have shown in a box, title first.
    const QStringList& messages() const;

    // Reads the fare data `bytes` as a route set reads them and puts the
    // route in place as one leaves it, from section 1, as route `routeText`
    // (for the information digits). On failure returns the reason and keeps
    // the route that was there.
    std::optional<QString> setRoute(const QByteArray& bytes, const QString& routeText);
    int stopCount() const { return routeState_.RecordCount; }

    // Stop k (1..stopCount()) shown as a step onto it shows it: its name
    // set at scroll time 0.
    void showStop(int k);
    // The stop-name line `ms` after its name was set; a long name with its
    // start at the left edge, as a still picture of the line shows it.
    void scrollTo(double ms) { writer_.scrollTo(ms); }
    void holdAtStart() { writer_.holdAtStart(); }

    // The display as its window shows it, `scale` times its size.
    QImage image(int scale = 1) const { return DisplayScene::image(state_, scale); }

    const DisplayState& state() const { return state_; }
    DisplayStateWriter& display() { return writer_; }
    StopTable& stopTable() { return table_; }
    RouteState& routeState() { return routeState_; }
    OptionValues& options() { return options_; }
    ControlPanel& panel() { return panel_; }
    // The trip's clock and its sequencer, on which the panel's presses run:
    // a press that waits (the lamp test, a sound played out) goes on when
    // the clock is moved past its wait.
    SimulatedClock& tripClock() { return tripClock_; }
    Sequencer& trip() { return trip_; }
    FarePresentation& presentation() { return presentation_; }
    SettingsStore& settings() { return settings_; }

private:
    struct Quiet; // the ports no one watches here: sound, windows, dialogs

    // The wall clock, for the ticket's date, as the program's; the trip's
    // own clock stands still until a caller moves it.
    SystemClock clock_;
    SimulatedClock tripClock_;
    Sequencer trip_{tripClock_};
    StopTable table_;
    RouteState routeState_;
    OptionValues options_{clock_.today()};
    DisplayState state_;
    DisplayStateWriter writer_{state_};
    std::unique_ptr<Quiet> quiet_;
    TicketHost ticketHost_;
    OptionsLogic optionsLogic_;
    DisplayPanelView panelView_{writer_};
    Backlight backlight_;
    FarePresentation presentation_;
    std::unique_ptr<OptionTargetsPort> targets_;
    std::unique_ptr<WindowInfoPort> windows_;
    SettingsStore settings_;
    ControlPanel panel_;
    std::optional<QString> settingsFailure_;
};

// The route number a file stands for: the digits its name starts with, as
// route 00025 reads 25.hy3; empty when the name has none.
QString RouteTextOfFile(const QString& path);
