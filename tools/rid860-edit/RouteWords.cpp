/*
 * Finds where a route's word list lies, checks a typed reading, and rewrites the list's bytes with
 * one word's reading set. Nothing here reads or writes a file: setWordReading() takes the old
 * content and returns the new.
 */
#include "RouteWords.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace edit {

namespace {

// For comparing only. NFKC folds full-width and half-width forms, so "ＡＢ" and "AB" are the same
// word; the written line keeps the word's own form.
QString key(const QString& word) {
    return word.trimmed().normalized(QString::NormalizationForm_KC);
}

// The word of a line as the voice's reader takes it, or empty.
QString wordOfLine(const QString& raw) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u'#'))
        return {};
    qsizetype sep = line.indexOf(u'\t');
    if (sep < 0)
        sep = line.indexOf(u',');
    // A line that starts with its separator, or has none, gives no word.
    return sep > 0 ? key(line.left(sep)) : QString();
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
    // Only the last suffix goes: "a.b.hy3" gives "a.b-words.txt".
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
    const QString want = key(word);
    // A name with a comma in it is written with the tab, which the reader
    // looks for first.
    const QString line = word.trimmed() +
                         (word.contains(u',') ? QStringLiteral("\t") : QStringLiteral(",")) +
                         kana.trimmed();
    QStringList lines = QString::fromUtf8(existing).split(u'\n');
    const bool endsWithBreak = !existing.isEmpty() && existing.endsWith('\n');
    // Splitting "a,b\n" leaves an empty last piece, as does an empty file; kept, it would become a
    // blank line.
    if (endsWithBreak || existing.isEmpty())
        lines.removeLast();
    bool placed = false;
    QStringList out;
    for (const QString& l : lines) {
        // Comments and blank lines give an empty word, so an empty `want` would match and
        // overwrite them without the second test.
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
