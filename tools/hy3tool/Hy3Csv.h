#pragma once

// The fare data file (.hy3) and its CSV form, for hy3tool and its tests.
//
// CSV: a header row `name,ticket,1,2,...,150` (trailing columns may be left
// out and then read as 0), RFC 4180 quoting, UTF-8 with or without a BOM or
// code page 932 on input, UTF-8 on output.

#include "fare/FareFormat.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace hy3 {

constexpr int kColumns = FareFormat::kColumns;
constexpr int kMaxRecords = FareFormat::kMaxRecords;

struct Record {
    QByteArray name; // code page 932 bytes, as the file keeps them
    qint16 ticket = 0;
    std::array<qint16, kColumns> columns{}; // columns[0] is column 1

    bool operator==(const Record&) const = default;
};

// Bad input; what() is one line in UTF-8 that says where: "byte offset N: ..."
// for a fare file, "line L, column C (...): ..." for CSV.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Offset of the first byte that is not part of well-formed UTF-8, or npos.
size_t firstBadUtf8(std::string_view bytes);

// Reads a fare file with the fare library's reader in its strict mode: the
// exact layout with nothing after the last record, at most 301 records,
// every name valid code page 932 text.
std::vector<Record> readHy3(const QByteArray& bytes);

// The bytes of the fare file at `path` (see ReadFareFile: no more than a fare
// file can hold is read); throws Error with the reason when it cannot be read,
// and when more follows the last record than was read, with the whole
// file's count of them.
QByteArray readHy3File(const QString& path);

// Whether a typed or imported name may become a record's name: the one rule
// that hy3tool build and the editor both hold to. A name is refused when it
// holds a control character (a line break, a tab, ESC...: the display shows
// nothing for them, and printed or spoken they act as commands), a
// character code page 932 has no code for, or more bytes than a record holds.
struct NameCheck {
    enum class Problem { None, ControlCharacter, NoCodePage932Form, TooLong };
    Problem problem = Problem::None;
    char32_t character = 0; // the first one at fault, for the first two problems
    qsizetype bytes = 0;    // the name's length in code page 932, for TooLong
    QByteArray encoded;     // the record's name bytes, with Problem::None
};
NameCheck checkName(const QString& name);

// The file bytes of `records` (at most 301, names of at most 65535 bytes).
QByteArray writeHy3(const std::vector<Record>& records);

// The most bytes a CSV file may hold: the CSV form of the largest route, with
// room to spare for quoting and blank lines.
constexpr qint64 kMaxCsvBytes = 8 * FareFormat::kMaxUsefulBytes;

// Reads the CSV form; the names come back in code page 932. The device is
// read as a stream and the reading stops at the first row, field or record
// beyond what a fare file can hold, so memory stays bounded at any size.
std::vector<Record> readCsv(QIODevice& in);
std::vector<Record> readCsv(const QByteArray& bytes);
// The CSV file at `path`, read as a stream; throws Error with the reason
// when it cannot be read or holds more than kMaxCsvBytes.
std::vector<Record> readCsvFile(const QString& path);

// The CSV form in UTF-8 with all 150 columns, lines ended by LF.
QByteArray writeCsv(const std::vector<Record>& records);

// Whether writeHy3(readCsv(writeCsv(...))) gives back this name's bytes: false
// for the codes that code page 932 holds twice (NEC and IBM extensions).
bool nameIsCanonical(const QByteArray& name);

} // namespace hy3
