#pragma once

// `hy3tool announce ROUTE.hy3 -o ROUTEtp.csv` and the same options of
// `hy3tool import-gtfs ... --announcements FILE`: the template and words files
// read, the announcements made and encoded, the output checked before
// anything is written.

#include "Announcements.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace announce {

struct Options {
    QString templatePath; // --template; empty: the built-in one
    QString words;        // --words; empty: the route's words file beside the output
    QString destination;  // --destination
    QString via;          // --via
    bool english = true;  // --no-english clears it
    bool force = false;   // --force: an existing file may be replaced
};

// Takes the option at args[i] when it is one of the above, with its value,
// and moves `i` to the last word taken. False when args[i] is none of them;
// `ok` turns false when its value is missing. `withWords`: --words is taken
// here (for announce; import-gtfs has its own).
bool takeOption(const QStringList& args, qsizetype& i, Options& options, bool& ok, bool withWords);

// The options' lines of a usage text.
extern const char kOptionsHelp[];

// Why `out` may not be written, or empty: something is at the name and
// --force was not given, or it is the same file as one of `inputs`.
std::string refusal(const QString& out, const Options& options, const QStringList& inputs);

// The template of `options` (the built-in one, or its file read over it).
// Throws Error starting with the file's name.
Template loadTemplate(const Options& options);

// The lines of the words file at `path` (a missing file holds none). Throws
// Error starting with the file's name when it is there and cannot be read.
std::map<QString, WordsFile::Line> loadWords(const QString& path);

// {route} of a fare file: its name's number without leading zeros (7.hy3,
// 0007.hy3: 7), or its base name when that is no number.
QString routeNumberOf(const QString& fareFile);

// The sentence that says what was written: "7tp.csv: 23 announcements for 10
// stops, 11 of them in English".
std::string summary(const QString& out, const Announcements& a, int stops, bool english,
                    const QString& wordsPath);

// `hy3tool announce ARGS...`: `args` are the words after "announce".
// `save(path, bytes)` writes a file whole or not at all and returns 0, or
// reports the failure and returns non-zero. Returns the exit status.
using SaveFile = std::function<int(const QString& path, const QByteArray& bytes)>;
int runAnnounce(const QStringList& args, const SaveFile& save);

extern const char kAnnounceUsage[];

} // namespace announce
