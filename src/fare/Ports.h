#pragma once

#include "companion/FareCells.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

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

// Blocking waits on the window thread.
class EventPump {
public:
    virtual ~EventPump() = default;
    // Lets pending window events run once.
    virtual void processEvents() = 0;
    // Pauses `ms` milliseconds; input that arrives meanwhile is handled later.
    virtual void pause(int ms) = 0;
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
