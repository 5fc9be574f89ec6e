#pragma once

#include "fare/FareFormat.h"
#include "fare/StopTable.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reading a route's fare data file (<route>.hy3, layout in fare/FareFormat.h)
// into the stop table; the one reader of the format, for the program and for
// hy3tool.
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

// How strictly the bytes of a fare file are read.
enum class FareReadMode {
    // As a route set reads: bytes after the last record are ignored, name
    // bytes that are not code page 932 text read as U+FFFD.
    Program,
    // As hy3tool reads: both are refused.
    Strict,
};

// Where and why the bytes of a fare file do not read.
struct FareFileFault {
    enum class Kind {
        NoCount,        // fewer than 2 bytes
        NegativeCount,  // value: the count
        TooManyRecords, // value: the count
        NoNameLength,   // the file ends before record `record`'s name length
        ShortRecord,    // record `record` needs `need` bytes, `left` are left
        BadName,        // `detail` says what is wrong with the name's bytes
        TrailingBytes,  // `left` bytes after the last record (strict only)
    };
    Kind kind = Kind::NoCount;
    int record = 0;       // 1..N where a record is at fault
    qsizetype offset = 0; // where: the record's first byte, or the bad name byte
    qsizetype need = 0;
    qsizetype left = 0; // bytes left from `offset` (the file size with NoCount)
    int value = 0;
    QString detail;

    // The program's words, as a failed route set shows them.
    QString programText() const;
    // hy3tool's words: "byte offset N: ..." (README, "hy3tool: fare data as CSV").
    QString toolText() const;
};

// The layout of a whole fare file checked, nothing stored: the record count
// and the offset just past the last record, or the first fault.
struct FareFileCheck {
    int count = 0;
    qsizetype end = 0;
    std::optional<FareFileFault> fault;
};
FareFileCheck CheckFareData(const char* data, qsizetype size, FareReadMode mode);

// One record, read in place from bytes that CheckFareData accepted.
struct FareRecordView {
    const char* name = nullptr; // code page 932 bytes
    qsizetype nameBytes = 0;
    qint16 ticket = 0;
    const char* columns = nullptr; // 150 little-endian int16, column 1 first

    qint16 column(int c) const { return FareFormat::readI16(columns + 2 * (c - 1)); }
};

// Calls visit(k, record) for records 1..count of checked bytes, in order.
template <class Visit> void ForEachFareRecord(const char* data, int count, Visit&& visit) {
    const char* p = data + FareFormat::kCountBytes;
    for (int k = 1; k <= count; ++k) {
        FareRecordView r;
        r.nameBytes = static_cast<quint16>(FareFormat::readI16(p));
        r.name = p + 2;
        p = r.name + r.nameBytes;
        r.ticket = FareFormat::readI16(p);
        r.columns = p + 2;
        p = r.columns + 2 * FareFormat::kColumns;
        visit(k, r);
    }
}

// Parses the bytes of a whole fare file into `table` (entries 1..N, the rest
// empty) and returns N. Throws RidError with the fault's text for `mode`
// (programText or toolText) on a short or damaged file, a negative count or
// more than 301 records; the table is then left as it was.
int ParseFareData(const char* data, qsizetype size, StopTable& table,
                  FareReadMode mode = FareReadMode::Program);

// The bytes of the fare file at `path`, or why they cannot be had. Only a
// regular file is read (a FIFO or a device is refused without waiting on
// it), and no more than a fare file can hold plus one byte, so that a strict
// reading still sees that more follows. `fileSize`, when given, receives the
// size of the whole file, which may be more than was read.
std::optional<QString> ReadFareFile(const QString& path, QByteArray& bytes,
                                    qint64* fileSize = nullptr);
