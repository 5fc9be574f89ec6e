#pragma once

// A route's announcements made from its stops, as Japanese route buses
// announce: an opening at the first stop, 次は for every later stop stepping
// the fare display to it, a closing at the last; each kind's words and flags
// from a template (AnnounceTemplate.h), the English entries from the stops'
// English names in the route's words file.

#include "AnnounceTemplate.h"

#include "sound/TapeData.h"
#include "sound/WordsFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace announce {

struct Route {
    QStringList stops;   // the names in running order, at least one
    QString number;      // {route}
    QString destination; // {destination}; empty: the last stop
    QString via;         // {via} says "<via>経由、"; empty: nothing
    // The route's words file by WordsFile::key of the word: the stops'
    // English names and their own lines.
    std::map<QString, WordsFile::Line> words;
    bool english = true; // false: no English entry at all
};

struct Announcements {
    std::vector<TapeEntry> entries;
    std::vector<int> stops; // the stop (1-based) each entry is spoken at
    int english = 0;        // how many of the entries are English
    QStringList notes;      // what was changed to fit the file, one line each
};

// The lines of a words file's bytes (UTF-8) by WordsFile::key of their word;
// the first line of a word is the one taken, as the voice takes it.
std::map<QString, WordsFile::Line> readWords(const QByteArray& bytes);

// The entries for `route` by `tmpl`. An entry is left out where a
// placeholder it holds has no value: {stop.en} at a stop without an English
// name, {next} at the last stop, {extra} at a stop without a line of its own.
// An English entry follows its Japanese one and is left out with it; a route
// none of whose stops has an English name gets no English entry.
// Throws Error naming the stop for an entry longer than one announcement may
// be (kMaxTapeTextChars), and when the template leaves every entry out.
Announcements makeAnnouncements(const Route& route, const Template& tmpl);

struct TapeFile {
    QByteArray bytes;
    QString encodingNote; // why the file is UTF-8, when it is; empty for code page 932
};
// The file of `a` (encodeTapeData): code page 932, or UTF-8 with a byte order
// mark when a text has no code page 932 form, said in `encodingNote` with the
// first such stop.
TapeFile encodeAnnouncements(const Announcements& a, const Route& route);

// A name as the English voice reads it: Latin letters without their accents
// (Ōdate → Odate), full-width letters as plain ones.
QString plainLatin(const QString& name);

// "stop 3 市役所前", a long name cut short, for messages.
std::string stopLabel(const Route& route, int stop);

} // namespace announce
