#include "RouteWords.h"

#include "companion/Cp932.h"
#include "sound/TapeData.h"
#include "sound/WordsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace edit {

namespace {

// A words file's text and the form it is kept in: a file kept on Windows is
// code page 932 with CR LF, and a line written into it must be too, or the
// rest of it would no longer read.
struct WordsText {
    QStringList lines; // without their line ends
    bool cp932 = false;
    bool bom = false;
    bool crlf = false;
    bool endsWithBreak = false;
};

WordsText decodeWords(const QByteArray& bytes) {
    WordsText t;
    t.bom = bytes.startsWith("\xEF\xBB\xBF");
    const QString text = decodeTapeText(bytes);
    t.cp932 = !t.bom && !bytes.isEmpty() && text.toUtf8() != bytes;
    t.crlf = bytes.contains("\r\n");
    t.endsWithBreak = bytes.endsWith('\n');
    t.lines = text.split(u'\n');
    if (t.endsWithBreak || bytes.isEmpty())
        t.lines.removeLast();
    for (QString& l : t.lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return t;
}

// `lines` in the form of `like`; a text code page 932 cannot hold is written
// in UTF-8 with its byte-order mark, which the reader tells apart.
QByteArray encodeWords(const QStringList& lines, const WordsText& like) {
    if (lines.isEmpty())
        return {};
    const QString eol = like.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QString text = lines.join(eol) + eol;
    if (like.cp932)
        if (const auto bytes = Cp932::encode(text))
            return *bytes;
    const bool bom = like.bom || like.cp932;
    return (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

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
    for (const QString& l : decodeWords(existing).lines)
        if (wordOfLine(l) == want)
            return l;
    return std::nullopt;
}

QByteArray setWordLine(const QByteArray& existing, const QString& word,
                       const std::optional<QString>& line) {
    const QString want = WordsFile::key(word);
    const WordsText held = decodeWords(existing);
    bool placed = false;
    QStringList out;
    for (const QString& l : held.lines) {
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
    return encodeWords(out, held);
}

} // namespace edit
