#pragma once

// Blocks of cells as tab-separated text, the form spreadsheets put on the
// clipboard: one line per row, a tab between cells. A cell holding a tab,
// a line break or a quote is quoted ("..." with "" for a quote), as
// spreadsheets quote them.

#include <QString>
#include <QStringList>

#include <vector>

namespace edit {

using CellBlock = std::vector<QStringList>; // rows of cells; rows may differ in length

// Reads a block. The line break after the last row (LF or CRLF) ends it and
// does not add an empty row.
CellBlock parseTsv(const QString& text);

// Writes a block, each row ended by a line feed.
QString formatTsv(const CellBlock& block);

} // namespace edit
