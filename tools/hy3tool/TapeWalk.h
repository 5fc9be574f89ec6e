#pragma once

// A route's announcements walked through before the trip: the route set and
// every press of 送り to the last entry, run by the control panel's own logic
// (the trip runner, on a simulated clock, with no window and no sound), and
// what the walk shows a preparer should look at.

#include "RouteLint.h"

#include "sound/TapeData.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace review {

// One press of 送り.
struct WalkPress {
    int press = 0;      // 1..
    int entry = 0;      // the entry the press landed on (1..count)
    bool step = false;  // its step flag is 1
    int stop = 0;       // the stop the display shows once the press is over (1..N)
    qint16 chime = 0;   // its sound flag
    QString text;       // what it says
    int stopBefore = 0; // the stop shown before the press
};

struct Walk {
    QStringList stops;              // the route's stop names, 1..N at 0..N-1
    std::vector<WalkPress> presses; // in order
    std::vector<int> shown;         // how often the display came to each stop, at 0..N-1
    std::vector<Finding> findings;  // as lint reports them, kinds "tape-..."
    QString error;                  // why the walk could not run; the rest is empty then
};

// Walks the announcement file `tapeFile` over the fare file `fareFile`, both
// read as the program reads them. `english`, when given, holds the stops'
// English names (the route's words file), to check the English entries too.
// The findings, in stop order: stops no press shows ("tape-never-shown"), a
// stop the 次は of two presses announce ("tape-shown-twice"), a step at the
// last stop ("tape-step-past-last"), and an entry that announces a stop
// (次は..., まもなく..., The next stop is ...) other than the one the
// display then shows ("tape-other-stop") or none of the route's
// ("tape-no-stop").
Walk WalkTape(const QString& fareFile, const QString& tapeFile,
              const std::map<QString, QString>& english = {});

// For each of `entries`, the stop the display shows once it has been spoken
// on a route of `stopCount` stops, by the same walk; 0 where it cannot be
// told (no entry, no stop). Only the step flags and the number of stops count.
std::vector<int> StopsOfEntries(int stopCount, const std::vector<TapeEntry>& entries);

// The stops' English names (by WordsFile::key of the name) from the route's
// words file beside `tapeFile` (<route>-words.txt), for WalkTape.
std::map<QString, QString> EnglishNamesBeside(const QString& tapeFile);

// One press as a line, tab-separated: press, entry, "step" or "-", the stop
// shown (number, name), the chime (1..3 or -) and `words`, what the voice
// is given for it.
QString FormatWalkPress(const Walk& w, const WalkPress& p, const QString& words);

// The route's announcement file beside `fareFile` as the program looks for
// it (<route>tp.csv, else <route>Tp.csv), or empty when there is none.
QString TapeFileBeside(const QString& fareFile);

} // namespace review
