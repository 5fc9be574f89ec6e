#pragma once

#include <QString>

// Narrow views of the rest of the program that the route operations drive.
// The windows and modules implement them; tests record what they receive.

// Sound channels "S1".."S4".
class SoundPort {
public:
    virtual ~SoundPort() = default;
    // Plays `file` on channel `key` from the start; blocks until it has
    // played out when `wait`. An empty or missing file plays nothing.
    virtual void PlaySnd(const QString& file, const QString& key, bool wait) = 0;
};

// The route's announcement data.
class TapePort {
public:
    virtual ~TapePort() = default;
    // Loads <folder><route>tp.csv; its failures are silent.
    virtual void LoadTapeData(const QString& folderPrefix, const QString& routeNumberText) = 0;
};

// The stop-name element.
class StopNamePort {
public:
    virtual ~StopNamePort() = default;
    virtual int TsugiwaMode() const = 0;
    virtual void setTsugiwaMode(int mode) = 0;
    virtual void SetChimei(const QString& text) = 0;
};

// The 40 fare cells Degit(1)..Degit(40) of the main window.
class FareCellsPort {
public:
    virtual ~FareCellsPort() = default;
    virtual void ResetDegit(int cell, bool lampTest) = 0;
    virtual void setValue(int cell, const QString& value) = 0;
};

// The control panel's side of a route set.
class ControlPanelPort {
public:
    virtual ~ControlPanelPort() = default;
    // Enables Command2(0), Command2(1) and Check1 after a good route set.
    virtual void EnableStepping() = 0;
    // Shows stop `stop` (StopTable entry) on the display.
    virtual void DispData(int stop) = 0;
};

// Blocking waits on the window thread.
class EventPump {
public:
    virtual ~EventPump() = default;
    // Lets pending window events run once.
    virtual void processEvents() = 0;
    // Pauses `ms` milliseconds; input that arrives meanwhile is handled later.
    virtual void pause(int ms) = 0;
};
