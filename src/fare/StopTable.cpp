/*
 * Guards and edits the list of stops held in memory. Single reads and field writes pass a range
 * check that throws RidError before anything is indexed, while clearing clamps its start instead.
 * Text meant for a numeric field is converted and then handed to the numeric overload.
 */
#include "fare/StopTable.h"

#include <algorithm>

namespace {

void checkEntry(int entry) {
    if (entry < 1 || entry > StopTable::kMaxEntries)
        throw RidError(QStringLiteral("停留所データの番号 %1 は範囲外です（1～%2）")
                           .arg(entry)
                           .arg(StopTable::kMaxEntries));
}

// The bound is kColumns + 2 because Name and TicketNumber take field columns 1 and 2, ahead of the
// data columns.
void checkColumn(int column) {
    if (column < 1 || column > StopTable::kColumns + 2)
        throw RidError(
            QStringLiteral("停留所データの列 %1 は範囲外です（1～%2）").arg(column).arg(152));
}

} // namespace

const StopEntry& StopTable::entry(int k) const {
    checkEntry(k);
    return entries_[static_cast<size_t>(k)];
}

qint16 StopEntry::column(int c) const {
    if (c < 1 || c > StopTable::kColumns)
        throw RidError(
            QStringLiteral("データ列 %1 は範囲外です（1～%2）").arg(c).arg(StopTable::kColumns));
    return Columns[static_cast<size_t>(c)];
}

void ClearStopData(StopTable& table, int firstEntry) {
    // A start of 0 or less is raised to 1, and one past the end clears nothing.
    for (size_t k = static_cast<size_t>(std::max(firstEntry, 1)); k < table.entries_.size(); ++k) {
        auto& e = table.entries_[k];
        e.Name.clear();
        e.TicketNumber = 0;
        e.Columns.fill(0);
    }
}

void SetStopData(StopTable& table, int entry, int column, const QString& name) {
    checkEntry(entry);
    checkColumn(column);
    auto& e = table.entries_[static_cast<size_t>(entry)];
    if (column == 1)
        e.Name = name;
    else {
        bool ok = false;
        // Empty text fails to parse, and 40000 parses but is refused, because the cast to qint16
        // would wrap it.
        const int v = name.trimmed().toInt(&ok);
        if (!ok || v < -32768 || v > 32767)
            throw RidError(QStringLiteral("「%1」は16ビットの数値ではありません").arg(name));
        SetStopData(table, entry, column, static_cast<qint16>(v));
    }
}

// Field column 3 lands in Columns[1] and 152 in Columns[150].
void SetStopData(StopTable& table, int entry, int column, qint16 value) {
    checkEntry(entry);
    checkColumn(column);
    auto& e = table.entries_[static_cast<size_t>(entry)];
    if (column == 1)
        e.Name = QString::number(value);
    else if (column == 2)
        e.TicketNumber = value;
    else
        e.Columns[static_cast<size_t>(column - 2)] = value;
}
