#include "RouteWords.h"

#include "sound/WordsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace edit {

namespace {

// The word of a line as the voice's reader takes it, or empty.
QString wordOfLine(const QString& raw) {
    const auto line = WordsFile::parseLine(raw);
    return line ? WordsFile::key(line->word) : QString();
}

bool isKana(char16_t c) {
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC ||
           c == 0x309D || c == 0x309E || c == 0x30FD || c == 0x30FE || c == u' ' || c == 0x3000;
}

} // namespace

QString routeWordsPathOf(const QString& routeFile) {
    if (routeFile.isEmpty())
        return {};
    const QFileInfo info(routeFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-words.txt"));
}

std::optional<QString> checkReading(const QString& kana) {
    if (kana.trimmed().isEmpty())
        return QStringLiteral("読みを入力してください");
    for (QChar c : kana) {
        if (!isKana(c.unicode()))
            return QStringLiteral(
                       "読みはひらがなかカタカナで入力してください（「%1」は使えません）")
                .arg(c);
    }
    return std::nullopt;
}

QByteArray setWordReading(const QByteArray& existing, const QString& word, const QString& kana) {
    const QString want = WordsFile::key(word);
    QStringList lines = QString::fromUtf8(existing).split(u'\n');
    // The word's other columns (its English name, its stop's own line) stay.
    WordsFile::Line columns{word.trimmed(), kana.trimmed(), {}, {}};
    for (const QString& l : lines)
        if (const auto held = WordsFile::parseLine(l); held && WordsFile::key(held->word) == want) {
            columns.english = held->english;
            columns.extra = held->extra;
            break;
        }
    const QString line = WordsFile::formatLine(columns);
    const bool endsWithBreak = !existing.isEmpty() && existing.endsWith('\n');
    if (endsWithBreak || existing.isEmpty())
        lines.removeLast();
    bool placed = false;
    QStringList out;
    for (const QString& l : lines) {
        if (wordOfLine(l) != want || want.isEmpty()) {
            out << l;
        } else if (!placed) {
            out << line;
            placed = true;
        }
    }
    if (!placed)
        out << line;
    return (out.join(u'\n') + u'\n').toUtf8();
}

} // namespace edit
