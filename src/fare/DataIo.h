#pragma once

#include "fare/StopTable.h"

#include <QString>

// Reading a route's fare data file (<route>.hy3) into the stop table.
//
// Layout, little-endian, no padding: int16 record count N, then N records of
// uint16 name length L, L bytes of code page 932 name, int16 ticket number,
// 150 × int16 columns.
enum class LoadOutcome { Loaded, NotFound, Empty, SectionBeyondData, Failed };

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::Failed;
    int recordCount = 0; // with Loaded
    QString description; // with Failed
};

// The path of a route's fare file: folder (with "/" added) + number + ".hy3".
QString FareDataPath(const QString& fareFolder, const QString& routeNumberText);

// Loads the file into `table`. The table changes only when the outcome is
// Loaded; the file is closed on every path.
LoadResult LoadFareData(StopTable& table, const QString& fareFolder, const QString& routeNumberText,
                        int section);

// Parses the bytes of a whole fare file into `table` (entries 1..N, the rest
// empty) and returns N. Throws RidError naming the record and byte offset on a
// short or damaged file, a negative count or more than 301 records; the table
// is then left as it was.
// With `strictNames`, a name that is not valid code page 932 is an error;
// otherwise its bad bytes read as U+FFFD. `end`, when given, receives the
// offset just past record N (bytes after it are not looked at).
int ParseFareData(const char* data, qsizetype size, StopTable& table, bool strictNames = false,
                  qsizetype* end = nullptr);
