#pragma once

// The fare display without a window: the program's own logic (the options
// and the settings file, the control panel's rules, the fare presentation,
// the backlight) writing into a DisplayState, which the DisplayScene draws.
// What the program's windows would show for the same route, options and
// presses, pixel for pixel; what its message boxes would say is kept as text.
//
// The driver's presses run on a trip clock of its own that stands still until
// it is moved, and every event of the trip is kept with its time (the lamp
// test, each step, each stop shown, each sound and speech). Silent unless a
// sound side is attached: the sound room's simulated channels and speech over
// tripClock() and trip() make a whole trip that sounds run as fast as the
// machine allows, the same every time.
//
//     HeadlessDisplay trip;
//     ... channels, SndAPI and KTape over trip.tripClock(), trip.trip() ...
//     trip.attach(snd, tape);
//     trip.setRouteOnKeypad("7", "1"); // route set and lamp test, to their end
//     while (...) trip.press(&ControlPanel::TapeNextPressed);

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
#include <QRegion>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class HeadlessDisplay : private TripLog {
public:
    // The first-start options, then those of the settings file `settingsPath`
    // when it names one (read, never written). Needs a QGuiApplication.
    explicit HeadlessDisplay(const QString& settingsPath = QString());
    ~HeadlessDisplay() override;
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

    // The text last set on the stop-name line, and when on the trip's clock
    // (a blank keeps the time: a running scroll goes on over it).
    const QString& stopNameText() const { return watch_.name; }
    qint64 stopNameSetAtMs() const { return watch_.setAtMs; }
    // The stop-name line as it stands at `ms` on the trip's clock.
    void scrollToTripTime(double ms) { writer_.scrollTo(ms - double(watch_.setAtMs)); }
    // The part of the window that shows something else since the last call.
    QRegion takeChanged() { return std::exchange(watch_.dirty, QRegion()); }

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

    // The trip's sound from now on: `sound` plays the panel's sounds and
    // `tape` is the announcement module, both made over tripClock() and
    // trip(); the announcement frame is set from the tape's start.
    void attach(SoundChannelsPort& sound, AnnouncementPort& tape);
    // Every event of the trip so far, in the order of its time.
    const std::vector<TripEvent>& events() const { return events_; }
    // Types `route` and `section` on the keypad and presses リセット: the route
    // set from the folders the options name, run until it has settled (the
    // lamp test over, the first stop shown). The events from the first key on.
    std::vector<TripEvent> setRouteOnKeypad(const QString& route, const QString& section);
    // The same keys and リセット, left to run as the trip's clock is moved.
    void keyInRoute(const QString& route, const QString& section);
    // A press of the panel, e.g. &ControlPanel::TapeNextPressed, run until
    // everything it started has ended; its events. False in `settled` when
    // the trip never settles.
    std::vector<TripEvent> press(void (ControlPanel::*button)(), bool* settled = nullptr);
    // Runs the trip's clock until nothing is left to happen; the events since
    // `from` (an index into events()).
    std::vector<TripEvent> settle(size_t from, bool* settled = nullptr);

private:
    struct Quiet; // the ports no one watches here: windows, dialogs; sound until attached

    void note(const TripEvent& event) override { events_.push_back(event); }

    // What the window would be told: where it changed, and when a name was set.
    struct Watch : DisplayStateView {
        explicit Watch(const TripClock& clock) : clock_(clock) {}
        void changed(const QRect& area) override { dirty += area; }
        void stopNameSet(StopNameLine::Shown shown) override {
            if (shown != StopNameLine::Shown::Blank)
                setAtMs = clock_.nowMs();
        }
        const TripClock& clock_;
        QRegion dirty;
        QString name;
        qint64 setAtMs = 0;
    };
    // The writer that keeps the name set on the line for stopNameText().
    struct Writer : DisplayStateWriter {
        Writer(DisplayState& state, Watch& watch) : DisplayStateWriter(state, &watch), w(watch) {}
        void SetChimei(const QString& text) override {
            w.name = text;
            DisplayStateWriter::SetChimei(text);
        }
        Watch& w;
    };

    // The wall clock, for the ticket's date, as the program's; the trip's
    // own clock stands still until a caller moves it.
    SystemClock clock_;
    SimulatedClock tripClock_;
    std::vector<TripEvent> events_;
    Sequencer trip_{tripClock_, this};
    StopTable table_;
    RouteState routeState_;
    OptionValues options_{clock_.today()};
    DisplayState state_;
    Watch watch_{tripClock_};
    Writer writer_{state_, watch_};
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
