#pragma once

// The control panel over the recording doubles of tests/support, with a fare
// folder of its own.

#include "fare/ControlPanel.h"
#include "fare/SimulatedClock.h"
#include "settings/OptionValues.h"
#include "support/FakeClock.h"
#include "support/FareFile.h"
#include "support/PortDoubles.h"
#include "support/RecordingPrompter.h"

#include <QTemporaryDir>

// Every port recorded into one log, options whose sounds name themselves,
// and a fare folder of its own; the trip on a simulated clock, which the test
// moves (settle).
struct PanelRig {
    CallLog log;
    FakeSound sound{log};
    FakeStopName stopName{log};
    FakeCells cells{log};
    FakeMainWindow mainWindow{log};
    FakeTape tape{log};
    FakeSettings settings{log};
    FakeOptionsWindow optionsWindow{log};
    FakeBacklight backlight{log};
    FakeProgramEnd programEnd{log};
    SimulatedClock time;
    Sequencer trip{time};
    RecordingPrompter prompter;
    FakeClock clock;
    StopTable table;
    RouteState state;
    OptionValues options{QDate(2026, 12, 20)};
    QTemporaryDir fareDir;
    FakePresenter presenter;
    ControlPanel panel{table,
                       state,
                       options,
                       {sound, stopName, cells, presenter, mainWindow, tape, settings,
                        optionsWindow, backlight, programEnd, trip, prompter, clock}};

    PanelRig() {
        sound.clock = &time;
        sound.ends = &trip;
        options.setText(OptId::Text2_0, fareDir.path());
        options.setText(OptId::txtSelectSound_0, QStringLiteral("route.wav"));
        options.setText(OptId::txtSelectSound_1, QStringLiteral("reset.wav"));
    }

    // Runs the trip's clock until nothing is left to happen: the lamp test
    // ends, sounds played out end.
    void settle() { time.runUntilIdle(); }
};
