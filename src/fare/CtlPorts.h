#pragma once

#include "fare/Ports.h"

#include <QString>

// What the control panel drives besides the route operations. Each piece of
// the program implements the view it owns; tests record the calls.

// The four sound channels, as the panel needs them: keys and lists play on
// "S1", the quit closes every channel.
class SoundChannelsPort : public SoundPort {
public:
    // Closes "S1".."S4".
    virtual void CloseSndAll() = 0;
};

// The stop-name element with the two scrolling properties the sliders set.
class StopNameCtlPort : public StopNamePort {
public:
    virtual void setSpeed(qint16 speed) = 0;
    virtual void setScrollStartWait(qint32 wait) = 0;
};

// The main display window, as far as the panel reaches into it.
class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Whether the clock digit TimeDegit(0) is visible, i.e. the clock is in use.
    virtual bool ClockInUse() const = 0;
    virtual void StartClock() = 0;
    virtual void StopClock() = 0;
    // Value of TimeDegit(digit), digit 0 or 1.
    virtual void SetClockValue(int digit, const QString& value) = 0;
};

// What a press of next or back came to: the entry reached, whether it is
// spoken, the chime started for it and whether the speech waits for that
// chime's end.
struct TapeCue {
    int position = 0;
    bool speaks = false; // false at either end of the table: nothing sounds
    QString chimeFile;
    QString chimeKey;
    SoundPlay chime;        // nothing plays without a chime
    bool waitChime = false; // "同期再生": the chime is played out first
};

// A speech started: its id for the end news (0: nothing is spoken) and the
// text the engine was given.
struct TapeSpeech {
    quint64 id = 0;
    QString text;
};

// The announcement module: the route set's LoadTapeData plus what the panel's
// load, its announcement buttons and its quit call. It answers; the panel
// sets its own announcement frame from the answers.
class AnnouncementPort : public TapePort {
public:
    // Whether InitTape is expected to find an engine, asked before the
    // sound side has started: the frame's caption until it has.
    virtual bool SpeechExpected() const = 0;
    // Starts the speech engine; true when announcements can be spoken.
    virtual bool InitTape() = 0;
    virtual void ReleaseTape() = 0;
    // Move the position and start the entry's chime; the panel speaks the
    // entry (SpeakTape) once the cue says it may.
    virtual TapeCue TapeNext() = 0;
    virtual TapeCue TapeBack() = 0;
    virtual TapeSpeech SpeakTape(int position) = 0;
    virtual void StopTape() = 0;
    // The voice's adjustment dialog, modal.
    virtual void ShowTapeAdjust() = 0;
    virtual int GetTapePos() const = 0;
    // 0 for a position outside 1..TapeCount.
    virtual int GetTapeStepFlag(int position) const = 0;
    virtual bool SpeechAvailable() const = 0;
};

// The options window, shown modally; returns when it has been closed.
class OptionsWindowPort {
public:
    virtual ~OptionsWindowPort() = default;
    virtual void ShowModal() = 0;
};

// The backlight reaction Option4_Click of the three backlight buttons.
class BacklightPort {
public:
    virtual ~BacklightPort() = default;
    virtual void Option4_Click(int mode) = 0;
};

// Ends the program at once, every window with it.
class ProgramEndPort {
public:
    virtual ~ProgramEndPort() = default;
    virtual void EndProgram() = 0;
};
