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
    // The word's other columns (its English name, its stop's own line) stay.
    WordsFile::Line columns{word.trimmed(), kana.trimmed(), {}, {}};
    if (const auto held = wordLineOf(existing, word))
        if (const auto line = WordsFile::parseLine(*held)) {
            columns.english = line->english;
            columns.extra = line->extra;
        }
    return setWordLine(existing, word, WordsFile::formatLine(columns));
}

std::optional<QString> wordLineOf(const QByteArray& existing, const QString& word) {
    const QString want = WordsFile::key(word);
    if (want.isEmpty())
        return std::nullopt;
    for (const QString& l : QString::fromUtf8(existing).split(u'\n'))
        if (wordOfLine(l) == want)
            return l;
    return std::nullopt;
}

QByteArray setWordLine(const QByteArray& existing, const QString& word,
                       const std::optional<QString>& line) {
    const QString want = WordsFile::key(word);
    QStringList lines = QString::fromUtf8(existing).split(u'\n');
    const bool endsWithBreak = !existing.isEmpty() && existing.endsWith('\n');
    if (endsWithBreak || existing.isEmpty())
        lines.removeLast();
    bool placed = false;
    QStringList out;
    for (const QString& l : lines) {
        if (wordOfLine(l) != want || want.isEmpty()) {
            out << l;
        } else if (!placed) {
            if (line)
                out << *line;
            placed = true;
        }
    }
    if (!placed && line)
        out << *line;
    return out.isEmpty() ? QByteArray() : (out.join(u'\n') + u'\n').toUtf8();
}

} // namespace edit
