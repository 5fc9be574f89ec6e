#pragma once

// Blocks of cells as tab-separated text, the form spreadsheets put on the
// clipboard: one line per row, a tab between cells. A cell holding a tab,
// a line break or a quote is quoted ("..." with "" for a quote), as
// spreadsheets quote them.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace edit {

using CellBlock = std::vector<QStringList>; // rows of cells; rows may differ in length

// Reads a block. The line break after the last row (LF or CRLF) ends it and
// does not add an empty row. A block beyond the limits below reads as none.
CellBlock parseTsv(const QString& text);

// What a paste can use at most: the largest sheet of a route (a fare table
// of 301 stops a side, with its heads; the grid's 301 stops by 152 columns)
// of cells no longer than a name can be, and no more text than such a
// route's file holds. A clipboard beyond them is refused before it is read
// whole: a block of it would cost many times the text it came from.
struct TsvLimits {
    qsizetype rows = 302;
    qsizetype columns = 302;
    qsizetype cellChars = 0xFFFF;
    qsizetype totalChars = 20 * 1024 * 1024;
};

// Reads a block within `limits`, stopping at the first row, column or cell
// beyond them; nothing then, and `why` says which (in Japanese).
std::optional<CellBlock> parseTsv(QStringView text, const TsvLimits& limits, QString* why);

// Writes a block, each row ended by a line feed.
QString formatTsv(const CellBlock& block);

} // namespace edit
