/*
 * Reads a route's fare data into the stop table in two passes: CheckFareData walks the record
 * lengths over the raw bytes and stops at the first fault, and ParseFareData stores names, tickets
 * and columns only after that walk has succeeded. LoadFareData finds and opens the file, settles
 * the outcomes that need no parse, and turns a thrown fault into a Failed result. ReadFareFile
 * only fetches bytes and leaves the checking to its caller. A fault is kept as numbers and put
 * into words late, in Japanese for the program or in English for the tool.
 */
#include "fare/DataIo.h"

#include "companion/Cp932.h"
#include "companion/SystemErrorText.h"
#include "companion/UserFile.h"
#include "settings/OptionValues.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

using FareFormat::kRecordFixedBytes;
using FareFormat::readI16;

// Reading stops after what a fare file can hold, so a huge file cannot
// exhaust memory.
constexpr qsizetype kMaxUsefulBytes = FareFormat::kMaxUsefulBytes;

// Name lengths are unsigned: the bytes FE FF are -2 to readI16 but 65534 here. A negative length
// would move the walk backwards.
quint16 readU16(const char* p) {
    return static_cast<quint16>(readI16(p));
}

// Out of line, so that the copy goes to the C library's memcpy: the compiler's
// own expansion for a fixed 300 bytes is several times slower here.
[[gnu::noinline]] void copyBytes(void* to, const void* from, size_t n) {
    std::memcpy(to, from, n);
}

QString shortFile(int record, qsizetype offset) {
    return QStringLiteral("運賃データが途中で終わっています（%1件目、%2バイト目）")
        .arg(record)
        .arg(offset);
}

} // namespace

// The route number stays text, so its leading zeros are part of the file name: "007" gives
// "007.hy3".
QString FareDataPath(const QString& fareFolder, const QString& routeNumberText) {
    return folderPrefix(fareFolder) + routeNumberText + QStringLiteral(".hy3");
}

QString FareFileFault::programText() const {
    switch (kind) {
    case Kind::NoCount:
        return QStringLiteral("運賃データの件数を読めません（%1バイトしかありません）").arg(left);
    case Kind::NegativeCount:
        return QStringLiteral("運賃データの件数 %1 が負の数です").arg(value);
    case Kind::TooManyRecords:
        return QStringLiteral("運賃データの件数 %1 が上限の %2 件を超えています")
            .arg(value)
            .arg(FareFormat::kMaxRecords);
    case Kind::NoNameLength:
        return shortFile(record, offset);
    case Kind::ShortRecord:
        // Points at the name, just past the 2-byte length, while toolText gives the record's first
        // byte: a short record at byte 2 is reported here as byte 4.
        return shortFile(record, offset + 2);
    case Kind::BadName:
        return QStringLiteral("%1件目の停留所名（%2バイト目）: %3")
            .arg(record)
            .arg(offset)
            .arg(detail);
    case Kind::TrailingBytes:
        return QStringLiteral("運賃データの最後の記録の後に %1 バイトあります（%2バイト目から）")
            .arg(left)
            .arg(offset);
    }
    // Reached only by a value outside the enumeration, since each Kind returns above. A new Kind
    // needs its words both here and in toolText.
    return {};
}

QString FareFileFault::toolText() const {
    switch (kind) {
    case Kind::NoCount:
        return QStringLiteral("byte offset 0: the file has %1 bytes, too few for the record count")
            .arg(left);
    case Kind::NegativeCount:
        return QStringLiteral("byte offset 0: the record count %1 is negative").arg(value);
    case Kind::TooManyRecords:
        return QStringLiteral("byte offset 0: the record count %1 is above %2")
            .arg(value)
            .arg(FareFormat::kMaxRecords);
    case Kind::NoNameLength:
        return QStringLiteral("byte offset %1: record %2: the file ends before its name length")
            .arg(offset)
            .arg(record);
    case Kind::ShortRecord:
        return QStringLiteral("byte offset %1: record %2 needs %3 bytes, the file has %4 left")
            .arg(offset)
            .arg(record)
            .arg(need)
            .arg(left);
    case Kind::BadName:
        return QStringLiteral("byte offset %1: record %2: the name is not code page 932 text (%3)")
            .arg(offset)
            .arg(record)
            .arg(detail);
    case Kind::TrailingBytes:
        return QStringLiteral("byte offset %1: %2 bytes follow the last record")
            .arg(offset)
            .arg(left);
    }
    return {};
}

// Hops from record to record by length alone. With a count of 1 and a 6-byte name, the record
// starts at byte 2, needs 6 + 304 = 310 bytes and ends at 312. ForEachFareRecord repeats these
// hops with no bounds checks, so a change to the layout must be made in both.
FareFileCheck CheckFareData(const char* data, qsizetype size, FareReadMode mode) {
    using Kind = FareFileFault::Kind;
    FareFileCheck out;
    // Puts a fresh fault into the result and returns it, so that each caller fills in just the
    // fields its Kind uses. On a fault, count and end stay 0.
    auto fault = [&out](Kind kind) -> FareFileFault& {
        out.fault = FareFileFault{};
        out.fault->kind = kind;
        return *out.fault;
    };
    if (size < FareFormat::kCountBytes) {
        fault(Kind::NoCount).left = size;
        return out;
    }
    const int n = readI16(data);
    if (n < 0 || n > FareFormat::kMaxRecords) {
        fault(n < 0 ? Kind::NegativeCount : Kind::TooManyRecords).value = n;
        return out;
    }
    const bool strict = mode == FareReadMode::Strict;
    Cp932::Decoder decoder;
    QString scratch;
    qsizetype pos = FareFormat::kCountBytes;
    for (int k = 1; k <= n; ++k) {
        // The length field must be known to be there before it is read. The subtraction cannot go
        // negative, because pos advances only over bytes already found to be present.
        if (size - pos < 2) {
            FareFileFault& f = fault(Kind::NoNameLength);
            f.record = k;
            f.offset = pos;
            return out;
        }
        const qsizetype len = readU16(data + pos);
        if (size - pos < len + kRecordFixedBytes) {
            FareFileFault& f = fault(Kind::ShortRecord);
            f.record = k;
            f.offset = pos;
            f.need = len + kRecordFixedBytes;
            f.left = size - pos;
            return out;
        }
        Cp932::Error err;
        // Program mode skips the decoding altogether, so a bad name is no fault there. The decoded
        // text is thrown away; scratch is only reused from one record to the next.
        if (strict && !decoder.decodeInto(data + pos + 2, len, scratch, &err)) {
            FareFileFault& f = fault(Kind::BadName);
            f.record = k;
            // Leads to the bad byte itself: for a record at byte 2 and an error at name byte 3,
            // the offset is 2 + 2 + 3 = 7.
            f.offset = pos + 2 + err.offset;
            f.detail = err.description;
            return out;
        }
        pos += len + kRecordFixedBytes;
    }
    // All counted records fit by now, so pos can only be at or before the end of the data.
    if (strict && pos != size) {
        FareFileFault& f = fault(Kind::TrailingBytes);
        f.offset = pos;
        f.left = size - pos;
        return out;
    }
    out.count = n;
    out.end = pos;
    return out;
}

int ParseFareData(const char* data, qsizetype size, StopTable& table, FareReadMode mode) {
    // First every check, so that a damaged file throws before the table is
    // touched; then the stores, which cannot fail.
    const FareFileCheck check = CheckFareData(data, size, mode);
    if (check.fault)
        throw RidError(mode == FareReadMode::Strict ? check.fault->toolText()
                                                    : check.fault->programText());
    Cp932::Decoder decoder;
    ForEachFareRecord(data, check.count, [&](int k, const FareRecordView& r) {
        // Record k goes to entry k, counted from 1; entry 0 is not written here.
        StopEntry& e = table.entries_[static_cast<size_t>(k)];
        // Reusing the entry's name keeps a reload of a route free of allocations.
        if (!decoder.decodeInto(r.name, r.nameBytes, e.Name))
            e.Name = Cp932::decodeLenient(QByteArray(r.name, r.nameBytes));
        e.TicketNumber = r.ticket;
        // The file's columns are little-endian, so on such a machine all 150 can be copied as they
        // lie. A byte copy also copes with an odd address, which a name of odd length leads to.
        // Column 1 goes to Columns[1]; slot 0 is left alone.
        if constexpr (std::endian::native == std::endian::little) {
            copyBytes(&e.Columns[1], r.columns, 2 * StopTable::kColumns);
        } else {
            for (int c = 1; c <= StopTable::kColumns; ++c)
                e.Columns[static_cast<size_t>(c)] = r.column(c);
        }
    });
    // Entries after the last record may still hold a longer route loaded before, so they are
    // emptied too.
    ClearStopData(table, check.count + 1);
    return check.count;
}

// The result is the error text, so an empty optional means success. `bytes` is replaced only then.
std::optional<QString> ReadFareFile(const QString& path, QByteArray& bytes, qint64* fileSize) {
    UserFile::Failure why;
    auto read = UserFile::readHead(path, kMaxUsefulBytes + 1, &why, fileSize);
    if (!read) {
        switch (why.error) {
        case UserFile::Error::Folder:
            return SystemErrorText(EISDIR);
        case UserFile::Error::NotRegular:
            return NotRegularFileText(0);
        default:
            return SystemErrorText(why.osError);
        }
    }
    bytes = std::move(*read);
    return std::nullopt;
}

LoadResult LoadFareData(StopTable& table, const QString& fareFolder, const QString& routeNumberText,
                        int section) {
    const QString path = FareDataPath(fareFolder, routeNumberText);
    UserFile::Failure why;
    // The stream is opened without a size limit of its own; the limit is set on the read below.
    auto file = UserFile::Stream::open(path, UserFile::kUnbounded, &why);
    switch (why.error) {
    case UserFile::Error::None:
        break;
    case UserFile::Error::Folder:
        return {LoadOutcome::Failed, 0,
                QStringLiteral("%1 を開けません: %2").arg(path, SystemErrorText(EISDIR))};
    case UserFile::Error::NotRegular:
        return {LoadOutcome::Failed, 0,
                QStringLiteral("%1 は読み込めるファイルではありません").arg(path)};
    case UserFile::Error::Missing:
        // A missing file is "no data for this route" only where its folder
        // exists; a missing folder is a broken option and reported as such.
        if (why.osError == ENOENT && QFileInfo(QFileInfo(path).absolutePath()).isDir())
            return {LoadOutcome::NotFound, 0, {}};
        // Any other missing path, such as one whose folder does not exist, is reported as a
        // failure to open.
        [[fallthrough]];
    default:
        return {LoadOutcome::Failed, 0,
                QStringLiteral("%1 を開けません: %2").arg(path, SystemErrorText(why.osError))};
    }
    // No extra byte is asked for, unlike in ReadFareFile: Program mode ignores whatever follows
    // the last record.
    const auto read = file->readHead(kMaxUsefulBytes, &why);
    if (!read)
        return {LoadOutcome::Failed, 0,
                QStringLiteral("%1 を読み込めません: %2").arg(path, SystemErrorText(why.osError))};
    const QByteArray& bytes = *read;

    // The count takes 2 bytes, so this has to come before readI16.
    if (bytes.size() < 2)
        return {LoadOutcome::Failed, 0,
                QStringLiteral("%1: 運賃データの件数を読めません（%2バイトしかありません）")
                    .arg(path)
                    .arg(bytes.size())};
    const int n = readI16(bytes.constData());
    // Empty and SectionBeyondData are decided from the count alone, before the records are
    // checked, and leave the table as it was.
    if (n == 0)
        return {LoadOutcome::Empty, 0, {}};
    // The route needs at least section + 1 records: for section 5, a count of 5 is refused (4 < 5)
    // and a count of 6 goes on.
    if (n - 1 < section)
        return {LoadOutcome::SectionBeyondData, 0, {}};

    // The parser checks the whole file before it stores anything, so a damaged
    // file never leaves a route half loaded.
    try {
        // Runs in the default Program mode, so the text caught below is the fault's programText.
        ParseFareData(bytes.constData(), bytes.size(), table);
    } catch (const RidError& e) {
        return {LoadOutcome::Failed, 0, QStringLiteral("%1: %2").arg(path, e.description())};
    }
    return {LoadOutcome::Loaded, n, {}};
}
