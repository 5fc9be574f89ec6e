#include "Hy3Csv.h"

#include "companion/Cp932.h"
#include "fare/DataIo.h"

#include <QList>

#include <optional>

namespace hy3 {

namespace {

using FareFormat::kMaxNameBytes;
constexpr qsizetype kFixedBytes = FareFormat::kRecordFixedBytes;

[[noreturn]] void fail(const QString& message) {
    throw Error(message.toStdString());
}

void putI16(QByteArray& out, int v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

// Offset of the first byte that is not part of well-formed UTF-8, or -1.
qsizetype badUtf8Offset(const QByteArray& b) {
    const size_t bad = hy3::firstBadUtf8(std::string_view(b.constData(), size_t(b.size())));
    return bad == std::string_view::npos ? -1 : qsizetype(bad);
}

int lineOfOffset(const QByteArray& b, qsizetype offset) {
    int line = 1;
    for (qsizetype i = 0; i < offset && i < b.size(); ++i)
        if (b[i] == '\n')
            ++line;
    return line;
}

// The text of a CSV file: UTF-8 (with or without BOM) first, then code page 932.
QString decodeCsvText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArray body = bytes.mid(3);
        const qsizetype bad = badUtf8Offset(body);
        if (bad >= 0)
            fail(QStringLiteral("line %1, byte offset %2: not UTF-8 although the file starts "
                                "with a UTF-8 byte order mark")
                     .arg(lineOfOffset(bytes, bad + 3))
                     .arg(bad + 3));
        return QString::fromUtf8(body);
    }
    const qsizetype badUtf8 = badUtf8Offset(bytes);
    if (badUtf8 < 0)
        return QString::fromUtf8(bytes);
    Cp932::Error err;
    if (auto text = Cp932::decode(bytes, &err))
        return *text;
    fail(QStringLiteral("neither UTF-8 (line %1, byte offset %2) nor code page 932 text "
                        "(line %3, byte offset %4)")
             .arg(lineOfOffset(bytes, badUtf8))
             .arg(badUtf8)
             .arg(lineOfOffset(bytes, err.offset))
             .arg(err.offset));
}

struct Field {
    QString text;
    bool quoted = false;
    int line = 0;
    int column = 0; // 1-based field number in its row
};
using Row = std::vector<Field>;

QString where(int line, int column) {
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

// Splits RFC 4180 text into rows of fields. Line ends may be CR LF, LF or CR.
std::vector<Row> splitRows(const QString& s) {
    std::vector<Row> rows;
    const qsizetype n = s.size();
    if (n == 0)
        return rows;
    Row row;
    int line = 1;
    qsizetype lineStart = 0;
    auto isEnd = [&](qsizetype i) { return s[i] == u'\r' || s[i] == u'\n'; };
    auto at = [&](qsizetype i) { return i - lineStart + 1; };
    qsizetype i = 0;
    for (;;) {
        Field f;
        f.line = line;
        f.column = static_cast<int>(row.size()) + 1;
        if (i < n && s[i] == u'"') {
            f.quoted = true;
            const int openLine = line;
            const qsizetype openAt = at(i);
            ++i;
            for (;;) {
                if (i >= n)
                    fail(where(openLine, f.column) +
                         QStringLiteral(": the quote at character %1 is never closed").arg(openAt));
                const QChar c = s[i];
                if (c == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        f.text += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (c == u'\n' || (c == u'\r' && !(i + 1 < n && s[i + 1] == u'\n'))) {
                    ++line;
                    lineStart = i + 1;
                }
                f.text += c;
                ++i;
            }
            if (i < n && s[i] != u',' && !isEnd(i))
                fail(where(line, f.column) +
                     QStringLiteral(": broken quote: \"%1\" follows the closing quote at "
                                    "character %2")
                         .arg(s[i])
                         .arg(at(i)));
        } else {
            const qsizetype start = i;
            while (i < n && s[i] != u',' && !isEnd(i)) {
                if (s[i] == u'"')
                    fail(where(line, f.column) +
                         QStringLiteral(": broken quote: a quote at character %1 inside a field "
                                        "that does not start with one")
                             .arg(at(i)));
                ++i;
            }
            f.text = s.mid(start, i - start);
        }
        row.push_back(std::move(f));
        if (i >= n) {
            rows.push_back(std::move(row));
            break;
        }
        if (s[i] == u',') {
            ++i;
            continue;
        }
        i += (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n') ? 2 : 1;
        ++line;
        lineStart = i;
        rows.push_back(std::move(row));
        row.clear();
        if (i >= n)
            break;
    }
    return rows;
}

QString headerName(int column) {
    if (column == 1)
        return QStringLiteral("name");
    if (column == 2)
        return QStringLiteral("ticket");
    return QString::number(column - 2);
}

QString whereField(const Field& f) {
    return where(f.line, f.column) + QStringLiteral(" (%1)").arg(headerName(f.column));
}

qint16 parseValue(const Field& f) {
    const QString t = f.text.trimmed();
    if (t.isEmpty())
        return 0;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++i;
    }
    if (i == t.size())
        fail(whereField(f) + QStringLiteral(": \"%1\" is not a whole number").arg(f.text));
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            fail(whereField(f) + QStringLiteral(": \"%1\" is not a whole number").arg(f.text));
        if (v <= 100000)
            v = v * 10 + (t[i].unicode() - u'0');
    }
    if (negative)
        v = -v;
    if (v < -32768 || v > 32767)
        fail(whereField(f) +
             QStringLiteral(": %1 is outside the 16-bit range -32768..32767").arg(t));
    return static_cast<qint16>(v);
}

QByteArray encodeName(const Field& f) {
    Cp932::Error err;
    auto bytes = Cp932::encode(f.text, &err);
    if (!bytes) {
        const QString rest = f.text.mid(err.offset);
        const char32_t cp = rest.isEmpty() ? 0 : rest.toUcs4().value(0);
        fail(whereField(f) + QStringLiteral(": \"%1\" (U+%2) has no code page 932 form")
                                 .arg(QString::fromUcs4(&cp, 1))
                                 .arg(QString::number(static_cast<uint>(cp), 16)
                                          .toUpper()
                                          .rightJustified(4, QLatin1Char('0'))));
    }
    if (bytes->size() > kMaxNameBytes)
        fail(whereField(f) + QStringLiteral(": the name takes %1 bytes, more than %2")
                                 .arg(bytes->size())
                                 .arg(kMaxNameBytes));
    return *bytes;
}

bool needsQuotes(const QString& s) {
    if (s.isEmpty())
        return false;
    if (s.front().isSpace() || s.back().isSpace())
        return true;
    for (QChar c : s)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

} // namespace

size_t firstBadUtf8(std::string_view b) {
    const size_t n = b.size();
    for (size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0, min = 0;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2, cp = c & 0x1F, min = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            len = 3, cp = c & 0x0F, min = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4, cp = c & 0x07, min = 0x10000;
        else
            return i;
        if (i + len > n)
            return i;
        for (int k = 1; k < len; ++k) {
            const auto t = static_cast<unsigned char>(b[i + k]);
            if ((t & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (t & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += len;
    }
    return std::string_view::npos;
}

std::vector<Record> readHy3(const QByteArray& bytes) {
    const FareFileCheck check =
        CheckFareData(bytes.constData(), bytes.size(), FareReadMode::Strict);
    if (check.fault)
        fail(check.fault->toolText());
    std::vector<Record> records(static_cast<size_t>(check.count));
    ForEachFareRecord(bytes.constData(), check.count, [&](int k, const FareRecordView& v) {
        Record& r = records[static_cast<size_t>(k - 1)];
        r.name = QByteArray(v.name, v.nameBytes);
        r.ticket = v.ticket;
        for (int c = 1; c <= kColumns; ++c)
            r.columns[static_cast<size_t>(c - 1)] = v.column(c);
    });
    return records;
}

QByteArray writeHy3(const std::vector<Record>& records) {
    if (records.size() > static_cast<size_t>(kMaxRecords))
        fail(QStringLiteral("%1 records, more than %2").arg(records.size()).arg(kMaxRecords));
    QByteArray out;
    qsizetype total = 2;
    for (const auto& r : records)
        total += kFixedBytes + r.name.size();
    out.reserve(total);
    putI16(out, static_cast<int>(records.size()));
    for (size_t k = 0; k < records.size(); ++k) {
        const auto& r = records[k];
        if (r.name.size() > kMaxNameBytes)
            fail(QStringLiteral("record %1: the name takes %2 bytes, more than %3")
                     .arg(k + 1)
                     .arg(r.name.size())
                     .arg(kMaxNameBytes));
        putI16(out, static_cast<int>(r.name.size()));
        out.append(r.name);
        putI16(out, r.ticket);
        for (qint16 v : r.columns)
            putI16(out, v);
    }
    return out;
}

std::vector<Record> readCsv(const QByteArray& bytes) {
    const std::vector<Row> rows = splitRows(decodeCsvText(bytes));
    if (rows.empty())
        fail(QStringLiteral("line 1: the header row \"name,ticket,1,2,...,150\" is missing"));

    const Row& header = rows.front();
    if (header.size() > static_cast<size_t>(kColumns + 2))
        fail(where(header[kColumns + 2].line, kColumns + 3) +
             QStringLiteral(": the header has more than %1 columns").arg(kColumns + 2));
    for (const auto& f : header) {
        const QString want = headerName(f.column);
        if (f.text.trimmed().compare(want, Qt::CaseInsensitive) != 0)
            fail(where(f.line, f.column) +
                 QStringLiteral(": the header should read \"%1\" here, not \"%2\"")
                     .arg(want, f.text));
    }

    std::vector<Record> records;
    for (size_t i = 1; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // Blank lines carry no record.
        if (row.size() == 1 && !row[0].quoted && row[0].text.isEmpty())
            continue;
        if (records.size() == static_cast<size_t>(kMaxRecords))
            fail(QStringLiteral("line %1: more than %2 records").arg(row[0].line).arg(kMaxRecords));
        if (row.size() > header.size())
            fail(where(row[header.size()].line, row[header.size()].column) +
                 QStringLiteral(": the row has more columns than the header (%1)")
                     .arg(header.size()));
        Record r;
        r.name = encodeName(row[0]);
        if (row.size() > 1)
            r.ticket = parseValue(row[1]);
        for (size_t c = 2; c < row.size(); ++c)
            r.columns[c - 2] = parseValue(row[c]);
        records.push_back(std::move(r));
    }
    return records;
}

QByteArray writeCsv(const std::vector<Record>& records) {
    QString out = QStringLiteral("name,ticket");
    for (int c = 1; c <= kColumns; ++c)
        out += u',' + QString::number(c);
    out += u'\n';
    for (size_t k = 0; k < records.size(); ++k) {
        const auto& r = records[k];
        Cp932::Error err;
        const auto name = Cp932::decode(r.name, &err);
        if (!name)
            fail(QStringLiteral("record %1: the name is not code page 932 text (%2)")
                     .arg(k + 1)
                     .arg(err.description));
        if (needsQuotes(*name))
            out += u'"' + QString(*name).replace(u'"', QStringLiteral("\"\"")) + u'"';
        else
            out += *name;
        out += u',' + QString::number(r.ticket);
        for (qint16 v : r.columns)
            out += u',' + QString::number(v);
        out += u'\n';
    }
    return out.toUtf8();
}

bool nameIsCanonical(const QByteArray& name) {
    const auto text = Cp932::decode(name);
    if (!text)
        return false;
    const auto back = Cp932::encode(*text);
    return back && *back == name;
}

} // namespace hy3
