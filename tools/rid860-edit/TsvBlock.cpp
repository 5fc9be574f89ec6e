/*
 * Turns clipboard text into rows of cells and back. The reader goes through the text once,
 * character by character, with one flag for being inside quotes; the writer quotes just the cells
 * that the reader would otherwise split or unquote.
 */
#include "TsvBlock.h"

namespace edit {

CellBlock parseTsv(const QString& text) {
    CellBlock block;
    QStringList row;
    QString cell;
    bool quoted = false;  // inside "..."
    bool started = false; // anything of the current row seen
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Two quotes inside a quoted cell stand for one, so the second is skipped; a
                // single one ends the quoting.
                if (i + 1 < n && text[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        // A quote opens quoting only while the cell is empty, so 5" stays as typed.
        if (c == u'"' && cell.isEmpty()) {
            quoted = true;
            started = true;
        } else if (c == u'\t') {
            row << cell;
            cell.clear();
            started = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            row << cell;
            block.push_back(row);
            row.clear();
            cell.clear();
            started = false;
        } else {
            cell += c;
            started = true;
        }
    }
    // The last row may lack a line break. After a break `started` is false, so no empty row is
    // added.
    if (started) {
        row << cell;
        block.push_back(row);
    }
    return block;
}

QString formatTsv(const CellBlock& block) {
    QString out;
    for (const QStringList& row : block) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += u'\t';
            const QString& cell = row[i];
            // A quote further in needs no quoting, as the reader takes it literally there.
            if (cell.contains(u'\t') || cell.contains(u'\n') || cell.contains(u'\r') ||
                cell.startsWith(u'"')) {
                QString q = cell;
                q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                out += u'"' + q + u'"';
            } else {
                out += cell;
            }
        }
        out += u'\n';
    }
    return out;
}

} // namespace edit
