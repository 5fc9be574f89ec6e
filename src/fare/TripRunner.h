#pragma once

#include "fare/ControlPanel.h"
#include "fare/FarePresentation.h"
#include "fare/RouteState.h"
#include "fare/Sequencer.h"
#include "fare/SimulatedClock.h"
#include "fare/StopTable.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class OptionValues;
class Prompter;

// What the display shows, as the trip's logic leaves it, without a window:
// the 40 cells, the stop-name line and since when it shows its text (for the
// place of a scrolling name).
class DisplayRecord : public FareCellsPort,
                      public FareValuesPort,
                      public StopNameCtlPort,
                      public TicketPreviewPort {
public:
    struct Cell {
        enum class Shows { Blank, LampTest, Value };
        Shows shows = Shows::Value;
        QString value = QStringLiteral("0"); // as the digit element is given it
    };

    explicit DisplayRecord(const TripClock& clock) : clock_(clock) {}

    // Cell 1..kFareCells.
    const Cell& cell(int i) const { return cells_.at(static_cast<size_t>(i - 1)); }
    // The cells' values joined by blanks, lit ones as given, "8" for a lamp
    // test and "-" for a blank one: a line to compare.
    QString cellsText() const;
    const QString& name() const { return name_; }
    int nameTsugiwaMode() const { return nameMode_; } // the "次は" mode it was drawn with
    qint64 nameSinceMs() const { return nameSince_; }
    qint16 speed() const { return speed_; }
    qint32 scrollStartWait() const { return scrollStartWait_; }

    // FareCellsPort
    void ResetDegit(int cell, bool lampTest) override;
    void setValue(int cell, const QString& value) override;
    // FareValuesPort
    void setNumber(int cell, qint32 value) override { setValue(cell, QString::number(value)); }
    void setText(int cell, const QString& text) override { setValue(cell, text); }
    // StopNameCtlPort
    int TsugiwaMode() const override { return mode_; }
    void setTsugiwaMode(int mode) override { mode_ = mode; }
    void SetChimei(const QString& text) override;
    void setSpeed(qint16 speed) override { speed_ = speed; }
    void setScrollStartWait(qint32 wait) override { scrollStartWait_ = wait; }
    // TicketPreviewPort: the ticket is not kept.
    void clear() override {}
    void draw(const QString&, const TicketFields&) override {}
    void refresh() override {}

private:
    Cell& at(int cell);

    const TripClock& clock_;
    std::array<Cell, kFareCells> cells_{};
    QString name_;
    int mode_ = 0;
    int nameMode_ = 0;
    qint64 nameSince_ = 0;
    qint16 speed_ = 1;
    qint32 scrollStartWait_ = 0;
};

// A trip driven without windows, sound or event loop: the control panel's own
// logic (ControlPanel, RouteOps, FarePresentation) over a DisplayRecord, on a
// simulated clock, keeping every event of the trip with its time. The sound
// side is the caller's, made over clock() and sequencer() (the sound room's
// simulated channels and speech tell their ends there), and given before the
// first press.
//
//     TripRunner trip(options);
//     ... sound and announcements over trip.clock(), trip.sequencer() ...
//     trip.attach(sound, tape);
//     trip.setRoute("7", "1");            // route set and lamp test, to their end
//     while (...) trip.press(&ControlPanel::TapeNextPressed);
//
// A press runs until everything it started has ended, its speech included;
// to press at chosen times instead, move clock() and call panel() directly.
class TripRunner : private TripLog {
public:
    explicit TripRunner(const OptionValues& options,
                        QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    ~TripRunner() override;
    TripRunner(const TripRunner&) = delete;
    TripRunner& operator=(const TripRunner&) = delete;

    SimulatedClock& clock() { return clock_; }
    Sequencer& sequencer() { return sequencer_; }
    void attach(SoundChannelsPort& sound, AnnouncementPort& tape);

    ControlPanel& panel() { return *panel_; }
    const DisplayRecord& display() const { return display_; }
    const StopTable& table() const { return table_; }
    const RouteState& state() const { return state_; }
    // Every event so far, in the order of its time.
    const std::vector<TripEvent>& events() const { return events_; }
    // The messages a driver would have been shown (a route that does not load).
    const QStringList& messages() const { return messages_; }

    // Types `route` and `section` on the keypad and presses リセット; returns
    // the events from the first key to the lamp test's end and the first stop.
    std::vector<TripEvent> setRoute(const QString& route, const QString& section);
    // A press of the panel, e.g. &ControlPanel::TapeNextPressed, run to its
    // end; returns its events. False in `settled` when the trip never settles.
    std::vector<TripEvent> press(void (ControlPanel::*button)(), bool* settled = nullptr);
    // Runs the clock until nothing is left to happen; the events since
    // `from` (an index into events()).
    std::vector<TripEvent> settle(size_t from, bool* settled = nullptr);

private:
    struct Quiet : MainWindowPort,
                   SettingsStorePort,
                   OptionsWindowPort,
                   BacklightPort,
                   ProgramEndPort {
        void SetCaption(const QString&) override {}
        void SetEnabled(bool) override {}
        bool ClockInUse() const override { return false; }
        void StartClock() override {}
        void StopClock() override {}
        void SetClockValue(int, const QString&) override {}
        void SaveSettings() override {}
        void ShowModal() override {}
        void Option4_Click(int) override {}
        void EndProgram() override {}
    };

    void note(const TripEvent& event) override { events_.push_back(event); }

    const OptionValues& options_;
    SimulatedClock clock_;
    std::vector<TripEvent> events_;
    Sequencer sequencer_{clock_, this};
    StopTable table_;
    RouteState state_;
    DisplayRecord display_{clock_};
    Quiet quiet_;
    QStringList messages_;
    std::unique_ptr<Prompter> prompter_; // keeps every message in messages_
    FarePresentation presentation_;
    std::unique_ptr<ControlPanel> panel_;
};
