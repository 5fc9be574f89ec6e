#pragma once

// What a cell of the editor's grid may hold, checked as the user types: the
// value is refused at once, with the reason, when the fare file cannot keep
// it or the display could never show it.

#include <QByteArray>
#include <QString>

#include <optional>

namespace edit {

// The grid's columns: the stop's name, its ticket number, then the value
// columns 1..150 of the fare file.
inline constexpr int kNameColumn = 0;
inline constexpr int kTicketColumn = 1;
inline constexpr int kFirstValueColumn = 2;
inline constexpr int kGridColumns = kFirstValueColumn + 150;

// Value column 1..150 of grid column `c`, or 0 for the name and the ticket.
constexpr int valueColumnOf(int c) {
    return c >= kFirstValueColumn ? c - kFirstValueColumn + 1 : 0;
}
constexpr int gridColumnOf(int valueColumn) {
    return valueColumn + kFirstValueColumn - 1;
}

// A typed text made into what the file keeps.
struct CellValue {
    QByteArray name; // the name column: code page 932 bytes
    qint16 number = 0;
};

struct CellVerdict {
    std::optional<CellValue> value;
    QString reason; // in Japanese, when refused
};

// Checks `text` for grid column `column`. Numbers take half- or full-width
// digits with an optional minus sign, blanks around them are dropped, and an
// empty cell is 0, as the CSV form reads it.
CellVerdict checkCell(int column, const QString& text);

} // namespace edit
