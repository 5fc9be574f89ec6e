/*
 * Turns tab-separated clipboard text into rows of cells and back. The reader goes through the text
 * once, one character at a time, closing cells and rows as it meets tabs and line breaks and
 * giving up at the first limit passed. The writer quotes just those cells the reader would
 * otherwise split or unquote, so the two must be changed together.
 */
#include "TsvBlock.h"

namespace edit {

std::optional<CellBlock> parseTsv(QStringView text, const TsvLimits& limits, QString* why) {
    const auto refuse = [&](const QString& said) -> std::optional<CellBlock> {
        if (why)
            *why = said;
        return std::nullopt;
    };
    // Tested before anything is copied. The size counts UTF-16 units, not bytes.
    if (text.size() > limits.totalChars)
        return refuse(
            QStringLiteral("クリップボードの文字が多すぎます（%1文字。路線には%2文字まで）")
                .arg(text.size())
                .arg(limits.totalChars));
    CellBlock block;
    QStringList row;
    QString cell;
    bool quoted = false;  // inside "..."
    // Decides whether the end of the text still closes a row: "a" and "a" with a line break both
    // give one row, while a second line break adds a row of one empty cell.
    bool started = false; // anything of the current row seen
    // Each limit is checked as the text is read, so that nothing beyond it
    // is ever held.
    const auto endCell = [&]() -> bool {
        if (row.size() >= limits.columns)
            return false;
        row << cell;
        cell.clear();
        return true;
    };
    const auto endRow = [&]() -> bool {
        if (static_cast<qsizetype>(block.size()) >= limits.rows)
            return false;
        block.push_back(std::move(row));
        row = QStringList();
        return true;
    };
    const auto tooWide = [&] {
        return refuse(QStringLiteral("貼り付ける列が多すぎます（%1列まで）").arg(limits.columns));
    };
    const auto tooTall = [&] {
        return refuse(QStringLiteral("貼り付ける行が多すぎます（%1行まで）").arg(limits.rows));
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // Runs before the character is handled, so a tab or line break cannot close a cell that is
        // too long. A cell holds at most one character over the limit before it is refused.
        if (cell.size() > limits.cellChars)
            return refuse(QStringLiteral("貼り付けるセルの文字が多すぎます（%1文字まで）")
                              .arg(limits.cellChars));
        // Inside quotes, tabs and line breaks are plain text. A doubled quote stands for one, and
        // a single quote ends the quoted part.
        if (quoted) {
            if (c == u'"') {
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
        // A quote opens quoting only while the cell is empty; in 5" it is kept as text.
        if (c == u'"' && cell.isEmpty()) {
            quoted = true;
            started = true;
        } else if (c == u'\t') {
            if (!endCell())
                return tooWide();
            started = true;
        } else if (c == u'\n' || c == u'\r') {
            // CRLF is skipped as a pair, or its LF would end a second, empty row.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            if (!endCell())
                return tooWide();
            if (!endRow())
                return tooTall();
            started = false;
        } else {
            cell += c;
            started = true;
        }
    }
    // The last cell has no following character to trigger the check in the loop.
    if (cell.size() > limits.cellChars)
        return refuse(
            QStringLiteral("貼り付けるセルの文字が多すぎます（%1文字まで）").arg(limits.cellChars));
    if (started) {
        if (!endCell())
            return tooWide();
        if (!endRow())
            return tooTall();
    }
    return block;
}

// A refusal and an empty text both come back as an empty block; use the other overload to tell
// them apart.
CellBlock parseTsv(const QString& text) {
    return parseTsv(text, TsvLimits{}, nullptr).value_or(CellBlock());
}

QString formatTsv(const CellBlock& block) {
    QString out;
    for (const QStringList& row : block) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += u'\t';
            const QString& cell = row[i];
            // A quote further inside a cell needs no quoting, since the reader takes it literally.
            // A cell "x" with its quotes is written as """x""".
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
