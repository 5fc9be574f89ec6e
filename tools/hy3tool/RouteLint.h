#pragma once

// What the display cannot show as the fare data means it: a review of a
// loaded route for the people who prepare the data, without a window.
//
// It judges by the first-start display: four digit positions a cell, label
// mode 0 (column i holds the fare under ticket number i), the Gothic face on
// the stop-name line.

#include "fare/StopTable.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace review {

enum class Level { Warning, Info };

struct Finding {
    Level level = Level::Warning;
    // A stable word for scripts: "fare-range", "late-night-range", "ticket-range",
    // "ticket-falls", "unissued-fare", "fare-missing", "no-tickets", "scrolls",
    // "no-dots", "control-character", "sound-value", "single-stop", "no-stops".
    QString kind;
    int stop = 0;      // record 1..N; 0 for the route as a whole
    QString name;      // the stop's name; empty with stop 0
    int column = 0;    // 1..150; 0 when the finding is about the stop or the route
    QString message;   // one line, English
    QString messageJa; // the same in Japanese
};

enum class Language { English, Japanese };

// The finding's message in `language` (English where it has no other).
QString messageIn(const Finding& f, Language language);

struct LintOptions {
    // The sound column 1..150 whose values are checked against 0..3; 0 checks none.
    int soundColumn = 0;
    // Whether the stop-name line shows a character: some installed face holds
    // it and it lights at least one dot. Control characters are a finding of
    // their own ("control-character").
    std::function<bool(char32_t)> drawsDots;
};

// Findings for records 1..count of `table`, in stop order (route-wide first).
std::vector<Finding> LintRoute(const StopTable& table, int count, const LintOptions& options = {});

// A probe for LintOptions::drawsDots over the stop-name line's own sampling
// surface and faces. Needs a QGuiApplication; answers are remembered per character.
std::function<bool(char32_t)> StopNameDotProbe();

// `FILE: stop 3 "name", column 5: warning: message` (parts without a value are left out).
// In Japanese: `FILE: 停留所3「name」、列5: 警告: message`.
QString FormatFinding(const QString& file, const Finding& f, Language language = Language::English);

// {"file": ..., "stops": N, "warnings": W, "findings": [{"level", "kind", "stop",
// "name", "column", "message"}]}; stop and column are null where they do not apply.
// "message" in `language`; "level" and "kind" are the same words in both.
QByteArray FindingsJson(const QString& file, int count, const std::vector<Finding>& findings,
                        Language language = Language::English);

} // namespace review
