#pragma once

#include "fare/FareFormat.h"

#include <QString>

#include <array>
#include <stdexcept>
#include <vector>

// One stop of the loaded route.
struct StopEntry {
    QString Name;
    qint16 TicketNumber = 0;
    std::array<qint16, 151> Columns{}; // 1..150; element 0 is unused

    // Column 1..150; any other number throws RidError.
    qint16 column(int c) const;
};

// Failure of an operation that must abort its caller; what() is the text the
// user is shown (UTF-8).
class RidError : public std::runtime_error {
public:
    explicit RidError(const QString& description) : std::runtime_error(description.toStdString()) {}
    QString description() const { return QString::fromUtf8(what()); }
};

class StopTable;
enum class FareReadMode;
int ParseFareData(const char* data, qsizetype size, StopTable& table, FareReadMode mode);

// The loaded route's stops, entries 1..301.
class StopTable {
public:
    static constexpr int kMaxEntries = FareFormat::kMaxRecords;
    static constexpr int kColumns = FareFormat::kColumns;

    StopTable() : entries_(kMaxEntries + 1) {}

    const StopEntry& entry(int k) const;
    const StopEntry& operator[](int k) const { return entry(k); }

    void swap(StopTable& other) noexcept { entries_.swap(other.entries_); }

private:
    friend void ClearStopData(StopTable&, int);
    friend void SetStopData(StopTable&, int, int, const QString&);
    friend void SetStopData(StopTable&, int, int, qint16);
    // The fare file reader stores whole records in place (DataIo.h).
    friend int ParseFareData(const char*, qsizetype, StopTable&, FareReadMode);
    std::vector<StopEntry> entries_; // index 0 unused
};

// Empties entries `firstEntry`..301 (all of them by default): names empty, numbers 0.
void ClearStopData(StopTable& table, int firstEntry = 1);

// Stores one field of entry 1..301. Column 1 is Name, 2 TicketNumber,
// 3..152 Columns 1..150. Out-of-range entry or column throws RidError.
void SetStopData(StopTable& table, int entry, int column, const QString& name);
void SetStopData(StopTable& table, int entry, int column, qint16 value);
