/*
 * Converts fare records between a packed binary form, low byte first, and CSV text. The three CSV
 * readers differ only in how they deliver chunks: each ends in readCsvFrom, where RowReader splits
 * the bytes within fixed bounds, decodeRows settles one encoding for the whole file, and
 * encodeName and parseValue turn fields into a Record. Bytes are split before they are decoded, so
 * raw fields carry line and offset for the messages. Binary input goes through CheckFareData
 * before its records are walked. Faults found here leave as an Error through fail.
 */
#include "Hy3Csv.h"

#include "companion/ControlText.h"
#include "companion/Cp932.h"
#include "companion/SystemErrorText.h"
#include "companion/UserFile.h"
#include "fare/DataIo.h"

#include <QFileDevice>
#include <QList>

#include <functional>
#include <optional>
#include <utility>

namespace hy3 {

namespace {

using FareFormat::kMaxNameBytes;
constexpr qsizetype kFixedBytes = FareFormat::kRecordFixedBytes;

// Being noreturn lets callers use a value right after the check that guards it, and lets the
// failing cases in encodeName's switch end without a break.
[[noreturn]] void fail(const QString& message) {
    throw Error(message.toStdString());
}

// Writes the low 16 bits, low byte first: -2 becomes FE FF. Lengths and counts above 32767 pass
// through unchanged as bit patterns, so 65535 becomes FF FF.
void putI16(QByteArray& out, int v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

// The CSV form's own bounds, applied while it is read, so that no file costs
// more memory than the largest fare file's CSV: 302 rows (the header and 301
// records) of at most 152 fields. A name of 65535 code page 932 bytes takes
// at most three times that in UTF-8 (half-width katakana); a value is a
// 16-bit number with blanks around it.
constexpr int kMaxFields = kColumns + 2;
// Measured on raw bytes, where a doubled quote still counts as two. A name of 65535 quotes takes
// 131070 bytes and stays under the limit of 196605.
constexpr qsizetype kMaxNameFieldBytes = 3 * kMaxNameBytes;
constexpr qsizetype kMaxValueFieldBytes = 256;
// What a file or device is read by.
constexpr qsizetype kChunkBytes = 64 * 1024;

// One field as it stands in the file: for a quoted one the bytes between the
// quotes with doubled quotes still doubled, so that an offset into `raw`
// plus `offset` is the file's byte offset.
struct RawField {
    QByteArray raw;
    bool quoted = false;
    // The line where the field begins; a quoted field may run over several, and lineIn finds the
    // line of a byte within it.
    int line = 0;
    int column = 0;    // 1-based field number in its row
    qint64 offset = 0; // file offset of raw's first byte
};
using RawRow = std::vector<RawField>;

// A field after decoding, with doubled quotes made single. The byte offset is gone, so messages
// that need one must be raised in decodeRows.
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

// Declared ahead because RowReader::append names the column in its messages.
QString headerName(int column);

// Bytes from a source, a chunk at a time.
class ByteStream {
public:
    // The next chunk, empty at the end; throws Error when the source fails.
    using Fill = std::function<QByteArray()>;
    explicit ByteStream(Fill fill) : fill_(std::move(fill)) {}

    // -1 at the end.
    int peek() {
        // A new chunk is fetched only when the old one is used up. At the end each further peek
        // asks the source again, so a source must go on returning empty chunks.
        if (pos_ == buf_.size() && !fill())
            return -1;
        // Going through unsigned char keeps a byte FF at 255, distinct from the -1 that marks the
        // end.
        return static_cast<unsigned char>(buf_[pos_]);
    }
    int get() {
        const int c = peek();
        if (c >= 0) {
            ++pos_;
            ++offset_;
        }
        return c;
    }
    qint64 offset() const { return offset_; }

private:
    // Replaces the buffer outright, so it may run only when every byte of it has been taken.
    bool fill() {
        buf_ = fill_();
        pos_ = 0;
        return !buf_.isEmpty();
    }

    Fill fill_;
    QByteArray buf_;
    qsizetype pos_ = 0;
    qint64 offset_ = 0;
};

// Splits RFC 4180 bytes into rows of raw fields, line ends CR LF, LF or CR.
// The separators are ASCII, which no byte of a UTF-8 or code page 932
// character is, so bytes can be split before the encoding is known. Stops at
// the first field, row or record beyond the bounds above.
class RowReader {
public:
    explicit RowReader(ByteStream::Fill fill) : s_(std::move(fill)) {}

    // Has to run before readAll, as it looks at the first bytes of the source. A BOM is consumed;
    // anything else read here goes to pending_, from which peek and next serve it first.
    bool startsWithBom() {
        if (s_.peek() != 0xEF)
            return false;
        // Only a whole BOM is one; its bytes are not counted as characters.
        QByteArray head;
        // EF can also begin an ordinary character, such as EF BD B1 for a half-width katakana, so
        // all three bytes must be seen. The loop ends early when the file is shorter.
        while (head.size() < 3 && s_.peek() >= 0)
            head.append(static_cast<char>(s_.get()));
        if (head == "\xEF\xBB\xBF")
            return true;
        pending_ = head;
        return false;
    }

    // The first row is kept as the header even when blank, and only a source with no bytes left
    // gives no rows. Later rows may be shorter than the header but not longer.
    std::vector<RawRow> readAll() {
        std::vector<RawRow> rows;
        if (atEnd())
            return rows;
        size_t headerFields = 0;
        int records = 0;
        RawRow row;
        for (;;) {
            RawField f;
            f.line = line_;
            f.column = static_cast<int>(row.size()) + 1;
            // The header is held to the fixed maximum and each later row to the header's width.
            // The test stands before readField, so a surplus field is refused without being
            // loaded.
            const size_t limit = rows.empty() ? kMaxFields : headerFields;
            if (row.size() == limit) {
                if (rows.empty())
                    fail(where(line_, f.column) +
                         QStringLiteral(": the header has more than %1 columns").arg(kMaxFields));
                fail(where(line_, f.column) +
                     QStringLiteral(": the row has more columns than the header (%1)")
                         .arg(headerFields));
            }
            readField(f);
            row.push_back(std::move(f));
            const int c = next();
            // After a comma another field always follows, even an empty one: a line ending in a
            // comma has an empty last field.
            if (c == ',')
                continue;
            // A line end or the end of the file closes the row.
            if (c == '\r' && peek() == '\n')
                next();
            // Only a single unquoted empty field makes a blank line. A line holding just a pair of
            // quotes is a record with an empty name.
            const bool blank = row.size() == 1 && !row[0].quoted && row[0].raw.isEmpty();
            if (rows.empty()) {
                headerFields = row.size();
                rows.push_back(std::move(row));
            } else if (!blank) { // blank lines carry no record and are not kept
                if (++records > kMaxRecords)
                    fail(QStringLiteral("line %1: more than %2 records")
                             .arg(row[0].line)
                             .arg(kMaxRecords));
                rows.push_back(std::move(row));
            }
            // Starts the next row from nothing, whether this one was moved into rows or dropped as
            // blank.
            row = {};
            // At the end of the file c is -1 and no line has ended.
            if (c >= 0)
                newLine();
            // Looking ahead here keeps a final line end from opening one more, empty row.
            if (c < 0 || atEnd())
                break;
        }
        return rows;
    }

private:
    int peek() { return pending_.isEmpty() ? s_.peek() : static_cast<unsigned char>(pending_[0]); }
    int next() {
        if (pending_.isEmpty())
            return s_.get();
        const int c = static_cast<unsigned char>(pending_[0]);
        pending_.remove(0, 1);
        return c;
    }
    bool atEnd() { return peek() < 0; }
    // The source has already counted the bytes held in pending_, so they are subtracted: with
    // three read ahead and none used, the offset is 0.
    qint64 offset() const { return s_.offset() - pending_.size(); }
    void newLine() {
        ++line_;
        chars_ = 0;
    }
    // Characters of the line before the next byte: lead bytes, counted as
    // UTF-8 has them.
    qsizetype charAt() const { return chars_ + 1; }
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a three-byte
    // kana counts once.
    int take() {
        const int c = next();
        if (c >= 0 && (c & 0xC0) != 0x80)
            ++chars_;
        return c;
    }
    // The character at the next byte, for a message.
    QString showNext() {
        // The encoding is not known at this stage, so a byte beyond ASCII is shown as its hex
        // value. The caller has made sure that there is a byte.
        const int c = peek();
        return c < 0x80 ? QString(QChar(c)) : QStringLiteral("\\x%1").arg(c, 2, 16);
    }

    void append(RawField& f, int c) {
        // Tested before the byte is added, so a field may be exactly as long as its cap. For names
        // this only bounds memory; encodeName measures the exact length in code page 932.
        const qsizetype cap = f.column == 1 ? kMaxNameFieldBytes : kMaxValueFieldBytes;
        if (f.raw.size() == cap) {
            if (f.column == 1)
                fail(where(f.line, f.column) +
                     QStringLiteral(" (%1): the name takes more than %2 bytes")
                         .arg(headerName(f.column))
                         .arg(kMaxNameBytes));
            fail(where(f.line, f.column) + QStringLiteral(" (%1): more than %2 characters, "
                                                          "longer than any value")
                                               .arg(headerName(f.column))
                                               .arg(kMaxValueFieldBytes));
        }
        f.raw.append(static_cast<char>(c));
    }

    // Reads one field and leaves the comma or line end after it for readAll, which decides from it
    // whether the row goes on.
    void readField(RawField& f) {
        if (peek() == '"') {
            f.quoted = true;
            // Kept because line_ moves on with each line end inside the quotes, while an unclosed
            // quote is reported where it opened.
            const int openLine = line_;
            const qsizetype openAt = charAt();
            take();
            // Taken after the opening quote, to match the first byte of raw.
            f.offset = offset();
            for (;;) {
                const int c = take();
                if (c < 0)
                    fail(where(openLine, f.column) +
                         QStringLiteral(": the quote at character %1 is never closed").arg(openAt));
                if (c == '"') {
                    // Two quotes in a row stand for one in the text. Both bytes are kept so that
                    // positions in raw still match the file; decodeRows makes them one.
                    if (peek() == '"') {
                        append(f, c);
                        append(f, take());
                        continue;
                    }
                    break;
                }
                append(f, c);
                // CR LF must count as one line end, so a CR followed by LF waits for the LF to be
                // counted.
                if (c == '\n' || (c == '\r' && peek() != '\n'))
                    newLine();
            }
            // Only a separator, a line end or the end of the file may follow the closing quote.
            const int c = peek();
            if (c >= 0 && c != ',' && c != '\r' && c != '\n')
                fail(where(line_, f.column) +
                     QStringLiteral(": broken quote: \"%1\" follows the closing quote at "
                                    "character %2")
                         .arg(showNext())
                         .arg(charAt()));
            return;
        }
        f.offset = offset();
        for (int c = peek(); c >= 0 && c != ',' && c != '\r' && c != '\n'; c = peek()) {
            if (c == '"')
                fail(where(line_, f.column) +
                     QStringLiteral(": broken quote: a quote at character %1 inside a field "
                                    "that does not start with one")
                         .arg(charAt()));
            append(f, take());
        }
    }

    ByteStream s_;
    QByteArray pending_; // bytes read ahead while looking for a BOM
    int line_ = 1;
    qsizetype chars_ = 0;
};

int lineIn(const RawField& f, qsizetype at) {
    int line = f.line;
    for (qsizetype i = 0; i < at && i < f.raw.size(); ++i)
        if (f.raw[i] == '\n' ||
            (f.raw[i] == '\r' && (i + 1 >= f.raw.size() || f.raw[i + 1] != '\n')))
            ++line;
    return line;
}

// The rows' texts: UTF-8 after a BOM; else UTF-8 when every field is, then
// code page 932. Every field is one of the file's stretches between ASCII
// separators, so this is what the whole file would decide.
std::vector<Row> decodeRows(const std::vector<RawRow>& raw, bool bom) {
    // An offset of -1 means that nothing was found; the code below tests the offset, not the line.
    struct Bad {
        int line = 0;
        qint64 offset = -1;
    };
    Bad utf8;
    for (const RawRow& row : raw) {
        for (const RawField& f : row) {
            const size_t bad =
                hy3::firstBadUtf8(std::string_view(f.raw.constData(), size_t(f.raw.size())));
            if (bad != std::string_view::npos) {
                utf8 = {lineIn(f, qsizetype(bad)), f.offset + qint64(bad)};
                break;
            }
        }
        // Leaves the outer loop as well, so the first bad place in the file is the one reported.
        if (utf8.offset >= 0)
            break;
    }
    // A BOM has already settled the encoding, so there is no falling back to code page 932.
    if (bom && utf8.offset >= 0)
        fail(QStringLiteral("line %1, byte offset %2: not UTF-8 although the file starts "
                            "with a UTF-8 byte order mark")
                 .arg(utf8.line)
                 .arg(utf8.offset));
    std::vector<Row> rows;
    rows.reserve(raw.size());
    for (const RawRow& rawRow : raw) {
        Row row;
        row.reserve(rawRow.size());
        for (const RawField& f : rawRow) {
            Field out{{}, f.quoted, f.line, f.column};
            if (utf8.offset < 0) {
                out.text = QString::fromUtf8(f.raw);
            } else {
                // One bad field anywhere sends every field here, including those that would pass
                // as UTF-8 alone, so a file is never read in two encodings.
                Cp932::Error err;
                auto text = Cp932::decode(f.raw, &err);
                // Both places are reported, since either encoding may have been the intended one.
                if (!text)
                    fail(QStringLiteral("neither UTF-8 (line %1, byte offset %2) nor code page "
                                        "932 text (line %3, byte offset %4)")
                             .arg(utf8.line)
                             .arg(utf8.offset)
                             .arg(lineIn(f, err.offset))
                             .arg(f.offset + err.offset));
                out.text = *text;
            }
            // A single pass from left to right: four quotes in the file become two.
            if (f.quoted)
                out.text.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            row.push_back(std::move(out));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Serves the header check as well as the messages. The numbered columns start at the third field,
// so field 3 is "1" and field 152 is "150".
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

// Blanks around the number are ignored and a blank field counts as 0. One leading sign is allowed,
// but it needs a digit after it.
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
        // Only ASCII digits pass; QChar::isDigit would also let through full-width ones.
        if (t[i] < u'0' || t[i] > u'9')
            fail(whereField(f) + QStringLiteral(": \"%1\" is not a whole number").arg(f.text));
        // Stops v from overflowing on long digit strings. It can reach at most 1000009, which the
        // range check below still refuses, while later characters are still tested for being
        // digits.
        if (v <= 100000)
            v = v * 10 + (t[i].unicode() - u'0');
    }
    if (negative)
        v = -v;
    // Checked after the sign is applied, so -32768 passes and 32768 does not.
    if (v < -32768 || v > 32767)
        fail(whereField(f) +
             QStringLiteral(": %1 is outside the 16-bit range -32768..32767").arg(t));
    return static_cast<qint16>(v);
}

QByteArray encodeName(const Field& f) {
    NameCheck check = checkName(f.text);
    // Padded to at least four digits, so a tab reads as 0009.
    const QString code = QString::number(static_cast<uint>(check.character), 16)
                             .toUpper()
                             .rightJustified(4, QLatin1Char('0'));
    // Every case but None ends in fail, so the return below is reached only with an encoded name.
    switch (check.problem) {
    case NameCheck::Problem::None:
        break;
    case NameCheck::Problem::ControlCharacter:
        fail(whereField(f) +
             QStringLiteral(": the name holds the control character U+%1 (%2), which the display "
                            "cannot show")
                 .arg(code, ShowControls(QString::fromUcs4(&check.character, 1))));
    case NameCheck::Problem::NoCodePage932Form:
        fail(whereField(f) + QStringLiteral(": \"%1\" (U+%2) has no code page 932 form")
                                 .arg(QString::fromUcs4(&check.character, 1), code));
    case NameCheck::Problem::TooLong:
        fail(whereField(f) + QStringLiteral(": the name takes %1 bytes, more than %2")
                                 .arg(check.bytes)
                                 .arg(kMaxNameBytes));
    }
    return std::move(check.encoded);
}

bool needsQuotes(const QString& s) {
    // Must come first, because front and back need at least one character.
    if (s.isEmpty())
        return false;
    // Blanks at either end are quoted although this reader would keep them without quotes as well.
    if (s.front().isSpace() || s.back().isSpace())
        return true;
    for (QChar c : s)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

} // namespace

// Returns the index where the first bad sequence begins, not that of the byte that spoils it, and
// npos when there is none. For 41 E3 81 41 the result is 1: E3 calls for two continuation bytes
// and the second is missing.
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
        // C0 and C1 could only begin overlong forms, and bytes from F5 on would lead beyond
        // U+10FFFF, so none of them starts a sequence.
        if (c >= 0xC2 && c <= 0xDF)
            len = 2, cp = c & 0x1F, min = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            len = 3, cp = c & 0x0F, min = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4, cp = c & 0x07, min = 0x10000;
        else
            return i;
        // The sequence would run past the end of the input.
        if (i + len > n)
            return i;
        for (int k = 1; k < len; ++k) {
            const auto t = static_cast<unsigned char>(b[i + k]);
            if ((t & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (t & 0x3F);
        }
        // E0 80 AF decodes to 2F, below the 800 that three bytes are meant for, and is refused as
        // overlong. ED A0 80 gives the surrogate D800 and is refused too.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += len;
    }
    return std::string_view::npos;
}

// The strict check has to pass first, since both the size of the result and the walk over the
// records depend on its count.
std::vector<Record> readHy3(const QByteArray& bytes) {
    const FareFileCheck check =
        CheckFareData(bytes.constData(), bytes.size(), FareReadMode::Strict);
    if (check.fault)
        fail(check.fault->toolText());
    std::vector<Record> records(static_cast<size_t>(check.count));
    ForEachFareRecord(bytes.constData(), check.count, [&](int k, const FareRecordView& v) {
        // The walk numbers records from 1, as the columns are below, while the vectors start at 0.
        Record& r = records[static_cast<size_t>(k - 1)];
        r.name = QByteArray(v.name, v.nameBytes);
        r.ticket = v.ticket;
        for (int c = 1; c <= kColumns; ++c)
            r.columns[static_cast<size_t>(c - 1)] = v.column(c);
    });
    return records;
}

QByteArray readHy3File(const QString& path) {
    QByteArray bytes;
    qint64 size = 0;
    if (const auto error = ReadFareFile(path, bytes, &size))
        fail(*error);
    // The file is larger than what was read into bytes. A check of those bytes alone would count
    // too few trailing ones, so the remainder is worked out from the file size: a fault at offset
    // 1000 in a file of 5000 bytes leaves 4000. Other faults are not raised here.
    if (size > bytes.size()) {
        FareFileCheck check = CheckFareData(bytes.constData(), bytes.size(), FareReadMode::Strict);
        if (check.fault && check.fault->kind == FareFileFault::Kind::TrailingBytes) {
            check.fault->left = static_cast<qsizetype>(size - check.fault->offset);
            fail(check.fault->toolText());
        }
    }
    return bytes;
}

QByteArray writeHy3(const std::vector<Record>& records) {
    if (records.size() > static_cast<size_t>(kMaxRecords))
        fail(QStringLiteral("%1 records, more than %2").arg(records.size()).arg(kMaxRecords));
    QByteArray out;
    // Begins with the two bytes of the record count; the sum only sizes the buffer.
    qsizetype total = 2;
    for (const auto& r : records)
        total += kFixedBytes + r.name.size();
    out.reserve(total);
    putI16(out, static_cast<int>(records.size()));
    for (size_t k = 0; k < records.size(); ++k) {
        const auto& r = records[k];
        // The length goes into a 16-bit field, where putI16 would silently turn 65536 into 0.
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

namespace {

// The BOM test must come before readAll, which would otherwise take those bytes as part of the
// first header field.
std::vector<Record> readCsvFrom(ByteStream::Fill fill) {
    RowReader reader(std::move(fill));
    const bool bom = reader.startsWithBom();
    const std::vector<Row> rows = decodeRows(reader.readAll(), bom);
    // Happens only for input that is empty or holds nothing but a BOM; a blank first line fails
    // the header check instead.
    if (rows.empty())
        fail(QStringLiteral("line 1: the header row \"name,ticket,1,2,...,150\" is missing"));

    const Row& header = rows.front();
    // Only the columns present are checked, ignoring case and surrounding blanks. A header of just
    // "name,ticket,1" is accepted, and the remaining columns keep what a new Record holds.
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
        Record r;
        // A row always has at least one field, so the name can be taken without a test; the ticket
        // and the columns may be missing.
        r.name = encodeName(row[0]);
        if (row.size() > 1)
            r.ticket = parseValue(row[1]);
        // Field index 2 is the first numbered column. RowReader's limit on the header, and through
        // it on each row, keeps c - 2 below kColumns.
        for (size_t c = 2; c < row.size(); ++c)
            r.columns[c - 2] = parseValue(row[c]);
        records.push_back(std::move(r));
    }
    return records;
}

} // namespace

std::vector<Record> readCsv(const QByteArray& bytes) {
    bool given = false;
    // Hands over all the bytes on the first call and an empty chunk on each later one, which ends
    // the stream.
    return readCsvFrom([&] { return std::exchange(given, true) ? QByteArray() : bytes; });
}

std::vector<Record> readCsv(QIODevice& in) {
    return readCsvFrom([&in] {
        // An empty chunk can mean the end or a failure. Only a file device is asked which it was;
        // with other devices it counts as the end.
        QByteArray chunk = in.read(kChunkBytes);
        if (const auto* file = qobject_cast<QFileDevice*>(&in);
            chunk.isEmpty() && file && file->error() != QFileDevice::NoError)
            fail(file->errorString());
        return chunk;
    });
}

std::vector<Record> readCsvFile(const QString& path) {
    UserFile::Failure why;
    auto file = UserFile::Stream::open(path, kMaxCsvBytes, &why);
    if (!file)
        fail(why.error == UserFile::Error::Missing ? SystemErrorText(why.osError)
                                                   : UserFile::describe(why));
    // The lambda borrows file and why by reference, which holds because readCsvFrom finishes with
    // it before returning.
    return readCsvFrom([&] {
        QByteArray chunk(kChunkBytes, Qt::Uninitialized);
        const qint64 n = file->read(chunk.data(), chunk.size(), &why);
        if (n < 0)
            fail(UserFile::describe(why));
        // Cuts the buffer to what was read; at the end of the file n is 0 and the empty chunk ends
        // the stream.
        chunk.truncate(static_cast<qsizetype>(n));
        return chunk;
    });
}

// Writes UTF-8 without a BOM, with LF line ends and every column present, even when its value is
// 0.
QByteArray writeCsv(const std::vector<Record>& records) {
    QString out = QStringLiteral("name,ticket");
    for (int c = 1; c <= kColumns; ++c)
        out += u',' + QString::number(c);
    out += u'\n';
    for (size_t k = 0; k < records.size(); ++k) {
        const auto& r = records[k];
        Cp932::Error err;
        // Names are held as code page 932 bytes, and one that cannot be decoded stops the export
        // instead of being written with replacement characters.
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

// Reports the first problem found, testing for control characters, then for a code page 932 form,
// then for length. The encoded bytes are set only when all three pass.
NameCheck checkName(const QString& name) {
    NameCheck check;
    for (const char32_t c : name.toUcs4())
        if (IsControl(c)) {
            check.problem = NameCheck::Problem::ControlCharacter;
            check.character = c;
            return check;
        }
    Cp932::Error err;
    auto bytes = Cp932::encode(name, &err);
    if (!bytes) {
        check.problem = NameCheck::Problem::NoCodePage932Form;
        // Decoding from the failing position to code points joins a surrogate pair into one
        // character for the message; value(0) gives 0 if nothing is left there.
        check.character = name.mid(err.offset).toUcs4().value(0);
        return check;
    }
    // The limit is on encoded bytes, not characters: 40000 kanji of two bytes each take 80000 and
    // are too long.
    if (bytes->size() > kMaxNameBytes) {
        check.problem = NameCheck::Problem::TooLong;
        check.bytes = bytes->size();
        return check;
    }
    check.encoded = std::move(*bytes);
    return check;
}

// Code page 932 has some characters under two codes, so decoding and encoding again may give other
// bytes. True only when the name comes back unchanged; a name that cannot be decoded is not
// canonical.
bool nameIsCanonical(const QByteArray& name) {
    const auto text = Cp932::decode(name);
    if (!text)
        return false;
    const auto back = Cp932::encode(*text);
    return back && *back == name;
}

} // namespace hy3
