#pragma once

#include <QString>

#include <optional>

// One line of a words file (the user's speech-words.txt, a route's
// <route>-words.txt): UTF-8 "表記,よみ", and for a route's stops two more
// columns that the voice does not read, the stop's English name and a line
// its announcements add at that stop: "表記,よみ,English name,案内".
//
// A line that holds a tab is split at its tabs, any other at its commas, so a
// name or text with a comma in it takes tabs. Blank lines and lines starting
// with # are notes. Every reader of these files splits lines here.
namespace WordsFile {

struct Line {
    QString word;    // as written, trimmed
    QString kana;    // may be empty on a line that gives only the other columns
    QString english; // the stop's English name, or empty
    QString extra;   // a line its announcements add at the stop, or empty

    bool operator==(const Line&) const = default;
};

// The columns of `raw`, trimmed, or nullopt for a note, a blank line or a
// line without a word and at least one more column.
std::optional<Line> parseLine(const QString& raw);

// `line` as a words file holds it (without its line end): comma-separated,
// tab-separated when a column holds a comma or `tabs` asks for it (a line
// rewritten in the form it had); empty trailing columns left out.
QString formatLine(const Line& line, bool tabs = false);

// The key by which a word is looked up: trimmed, NFKC.
QString key(const QString& word);

} // namespace WordsFile
