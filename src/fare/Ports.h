#pragma once

#include "companion/FareCells.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// Narrow views of the rest of the program that the route operations drive.
// The windows and modules implement them; tests record what they receive.

// The trip's time: a steady count of milliseconds and timers on it. The
// program's runs on the event loop's timers; a simulated one runs a whole trip
// as fast as the machine allows, with no event loop at all.
class TripClock {
public:
    using Job = std::function<void()>;
    virtual ~TripClock() = default;
    virtual qint64 nowMs() const = 0;
    // Runs `job` once at `atMs`, or as soon as it can when that has passed;
    // never from within this call. The id is for cancel, never 0.
    virtual int schedule(qint64 atMs, Job job) = 0;
    // A job not run yet is dropped; an unknown id is ignored.
    virtual void cancel(int id) = 0;
};

// A sound started on a channel: what its end is told by, how long to wait
// for that news at most, and the pause its caller asked for after it.
struct SoundPlay {
    quint64 id = 0;  // 0: nothing plays
    int boundMs = 0; // the sound cannot last longer than this
    int pauseMs = 0; // after a waited sound, before the caller goes on
    bool plays() const { return id != 0; }
};

// The sound side's news: a play or a speech has ended (played out, cut off
// or replaced). The sequencer takes it on the window thread; the sound
// module tells it from its own threads to the program, which brings it there.
class SoundEnds {
public:
    virtual ~SoundEnds() = default;
    virtual void soundEnded(quint64 play) = 0;
    virtual void speechEnded(quint64 speech) = 0;
};

// Sound channels "S1".."S4".
class SoundPort {
public:
    virtual ~SoundPort() = default;
    // Plays `file` on channel `key` from the start and returns at once; the
    // play's end comes as news (SoundEnds). `wait`: the caller waits for that
    // end before it goes on. An empty or missing file plays nothing.
    virtual SoundPlay PlaySnd(const QString& file, const QString& key, bool wait) = 0;
};

// What a load of the route's announcement data came to.
enum class TapeLoad {
    NotRead, // the announcements are off on this system; nothing changed
    Failed,  // no usable file: the table is empty
    Loaded,
};

// The route's announcement data.
class TapePort {
public:
    virtual ~TapePort() = default;
    // Loads <folder><route>tp.csv; its failures are silent to the user.
    virtual TapeLoad LoadTapeData(const QString& folderPrefix, const QString& routeNumberText) = 0;
    // False until the sound side has started (the program opens it after
    // its first paint): a route set pressed before then loads its
    // announcements once it has.
    virtual bool TapeReady() const { return true; }
    // The stop names of the route just set, after its fare data loaded: the
    // voice reads them in the announcements as the route's review does.
    virtual void RouteStops(const QStringList& names) { (void)names; }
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

// What shows one stop on the display: the fare presentation.
class PresenterPort {
public:
    virtual ~PresenterPort() = default;
    // Shows stop `stop` (StopTable entry) on the display.
    virtual void DispData(int stop) = 0;
};

// The control panel's side of a route set.
class ControlPanelPort {
public:
    virtual ~ControlPanelPort() = default;
    // Enables Command2(0), Command2(1) and Check1 after a good route set.
    virtual void EnableStepping() = 0;
    // The route set's load of the announcements, for the panel's frame.
    virtual void TapeLoaded(TapeLoad result) = 0;
};

// The fare cells with the two kinds of value a digit element shows: fares and
// information digits are numbers (a doubled late-night fare may need more than
// 16 bits), the route number is text so that its leading zeros stay.
class FareValuesPort {
public:
    virtual ~FareValuesPort() = default;
    virtual void setNumber(int cell, qint32 value) = 0;
    virtual void setText(int cell, const QString& text) = 0;
};

// The boarding-ticket-number labels lblSeiriNum(1)..lblSeiriNum(40).
class TicketLabelsPort {
public:
    enum class Face {
        Number,  // the labels' own number face
        PGothic, // proportional Gothic, for the words of label 1
    };
    virtual ~TicketLabelsPort() = default;
    virtual void setCaption(int label, const QString& caption) = 0;
    virtual void setLabelOneFace(Face face) = 0;
};

// How TicketFields::dateText writes a day of the calendar; plugins read it
// back (ticket/TicketTemplate).
inline constexpr QStringView kTicketDateFormat = u"MM-dd-yyyy";
inline QString TicketDateText(QDate day) {
    return day.toString(kTicketDateFormat);
}

// The values one ticket is printed with, as the fare presentation hands them over
// and a plugin prints them.
struct TicketFields {
    QString stopName;
    QString dateText; // "MM-DD-YYYY" (system date) or "Y/MM/DD" (the fixed date)
    QString timeText; // "HH:MM:SS"
    qint32 route = 0;
    qint16 ticket = 0;
    qint16 index = 0;
    qint16 company = -1;   // position in the plugin's company list, -1 for none
    QStringList companies; // the plugin's own names
};

// The control panel's ticket preview surface.
class TicketPreviewPort {
public:
    virtual ~TicketPreviewPort() = default;
    virtual void clear() = 0;
    // The ticket of `fields` drawn by the plugin at `pluginPath`.
    virtual void draw(const QString& pluginPath, const TicketFields& fields) = 0;
    virtual void refresh() = 0;
};
