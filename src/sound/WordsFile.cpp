/*
 * Splits a line of a words file into its columns, puts one together again, and makes the form in
 * which a word is looked up.
 */
#include "sound/WordsFile.h"

#include <QStringList>

namespace WordsFile {

std::optional<Line> parseLine(const QString& raw) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u'#'))
        return std::nullopt;
    // One tab anywhere decides for the whole line, so its commas are then plain text.
    const QChar sep = line.contains(u'\t') ? u'\t' : u',';
    const QStringList columns = line.split(sep);
    if (columns.size() < 2)
        return std::nullopt;
    Line out;
    out.word = columns[0].trimmed();
    if (out.word.isEmpty())
        return std::nullopt;
    out.kana = columns[1].trimmed();
    if (columns.size() > 2)
        out.english = columns[2].trimmed();
    // The last column takes the rest, so that a line of a few more commas
    // than it needs still keeps its text.
    if (columns.size() > 3)
        out.extra = columns.mid(3).join(sep).trimmed();
    return out;
}

QString formatLine(const Line& line, bool tabs) {
    QStringList columns{line.word.trimmed(), line.kana.trimmed(), line.english.trimmed(),
                        line.extra.trimmed()};
    // Two columns stay even when the reading is empty, since parseLine refuses a line with fewer:
    // a lone word is written as "word,".
    while (columns.size() > 2 && columns.back().isEmpty())
        columns.removeLast();
    // A comma inside a column would split it on the next reading, so the whole line changes to
    // tabs.
    const bool comma = std::any_of(columns.begin(), columns.end(),
                                   [](const QString& c) { return c.contains(u','); });
    return columns.join(comma || tabs ? u'\t' : u',');
}

QString key(const QString& word) {
    return word.trimmed().normalized(QString::NormalizationForm_KC);
}

} // namespace WordsFile
