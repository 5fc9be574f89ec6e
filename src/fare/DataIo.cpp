#include "fare/DataIo.h"

#include "companion/Cp932.h"
#include "companion/SystemErrorText.h"
#include "settings/OptionValues.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Name length, ticket number and the 150 columns around the name bytes.
constexpr qsizetype kRecordFixedBytes = 2 + 2 + 2 * StopTable::kColumns;

// No file can hold more that matters: 301 records with the longest names.
// Reading stops there, so a huge file cannot exhaust memory.
constexpr qsizetype kMaxUsefulBytes = 2 + StopTable::kMaxEntries * (kRecordFixedBytes + 0xFFFF);

// Closes the descriptor on every path out of the load.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

qint16 readI16(const char* p) {
    return static_cast<qint16>(static_cast<quint16>(static_cast<unsigned char>(p[0])) |
                               static_cast<quint16>(static_cast<unsigned char>(p[1])) << 8);
}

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

// Reads up to `cap` bytes; `sizeHint` (the file's size) lets one read do it.
bool readUpTo(int fd, qsizetype sizeHint, qsizetype cap, QByteArray& out, int& err) {
    // One byte more than the size, so that the read that sees the end needs no growth.
    out.resize(std::clamp<qsizetype>(sizeHint + 1, 2, cap));
    qsizetype got = 0;
    for (;;) {
        if (got == out.size()) {
            if (got >= cap)
                break;
            out.resize(std::min(cap, got * 2));
        }
        const ssize_t n = ::read(fd, out.data() + got, static_cast<size_t>(out.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    out.truncate(got);
    return true;
}

} // namespace

QString FareDataPath(const QString& fareFolder, const QString& routeNumberText) {
    return folderPrefix(fareFolder) + routeNumberText + QStringLiteral(".hy3");
}

int ParseFareData(const char* data, qsizetype size, StopTable& table, bool strictNames,
                  qsizetype* end) {
    if (size < 2)
        throw RidError(
            QStringLiteral("運賃データの件数を読めません（%1バイトしかありません）").arg(size));
    const int n = readI16(data);
    if (n < 0)
        throw RidError(QStringLiteral("運賃データの件数 %1 が負の数です").arg(n));
    if (n > StopTable::kMaxEntries)
        throw RidError(QStringLiteral("運賃データの件数 %1 が上限の %2 件を超えています")
                           .arg(n)
                           .arg(StopTable::kMaxEntries));

    // First every check, so that a damaged file throws before the table is
    // touched; then the stores, which cannot fail.
    Cp932::Decoder decoder;
    QString scratch;
    qsizetype pos = 2;
    for (int k = 1; k <= n; ++k) {
        if (size - pos < 2)
            throw RidError(shortFile(k, pos));
        const qsizetype len = readU16(data + pos);
        pos += 2;
        if (size - pos < len + kRecordFixedBytes - 2)
            throw RidError(shortFile(k, pos));
        Cp932::Error err;
        if (strictNames && !decoder.decodeInto(data + pos, len, scratch, &err))
            throw RidError(QStringLiteral("%1件目の停留所名（%2バイト目）: %3")
                               .arg(k)
                               .arg(pos + err.offset)
                               .arg(err.description));
        pos += len + kRecordFixedBytes - 2;
    }

    const char* p = data + 2;
    for (int k = 1; k <= n; ++k) {
        StopEntry& e = table.entries_[static_cast<size_t>(k)];
        const qsizetype len = readU16(p);
        p += 2;
        // Reusing the entry's name keeps a reload of a route free of allocations.
        if (!decoder.decodeInto(p, len, e.Name))
            e.Name = Cp932::decodeLenient(QByteArray(p, len));
        p += len;
        e.TicketNumber = readI16(p);
        p += 2;
        if constexpr (std::endian::native == std::endian::little) {
            copyBytes(&e.Columns[1], p, 2 * StopTable::kColumns);
        } else {
            for (int c = 1; c <= StopTable::kColumns; ++c)
                e.Columns[static_cast<size_t>(c)] = readI16(p + 2 * (c - 1));
        }
        p += 2 * StopTable::kColumns;
    }
    ClearStopData(table, n + 1);
    if (end)
        *end = pos;
    return n;
}

LoadResult LoadFareData(StopTable& table, const QString& fareFolder, const QString& routeNumberText,
                        int section) {
    const QString path = FareDataPath(fareFolder, routeNumberText);
    const QByteArray native = QFile::encodeName(path);

    Fd file;
    // O_NONBLOCK: a FIFO by the file's name opens at once (and is refused
    // below) instead of waiting for a writer with the windows frozen.
    file.fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0) {
        const int err = errno;
        // A missing file is "no data for this route" only where its folder exists;
        // a missing folder is a broken option and reported as such.
        if (err == ENOENT && QFileInfo(QFileInfo(path).absolutePath()).isDir())
            return {LoadOutcome::NotFound, 0, {}};
        return {LoadOutcome::Failed, 0,
                QStringLiteral("%1 を開けません: %2").arg(path, SystemErrorText(err))};
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {LoadOutcome::Failed, 0,
                S_ISDIR(st.st_mode)
                    ? QStringLiteral("%1 を開けません: %2").arg(path, SystemErrorText(EISDIR))
                    : QStringLiteral("%1 は読み込めるファイルではありません").arg(path)};

    QByteArray bytes;
    int err = 0;
    if (!readUpTo(file.fd, static_cast<qsizetype>(st.st_size), kMaxUsefulBytes, bytes, err))
        return {LoadOutcome::Failed, 0,
                QStringLiteral("%1 を読み込めません: %2").arg(path, SystemErrorText(err))};
    ::close(file.fd);
    file.fd = -1;

    if (bytes.size() < 2)
        return {LoadOutcome::Failed, 0,
                QStringLiteral("%1: 運賃データの件数を読めません（%2バイトしかありません）")
                    .arg(path)
                    .arg(bytes.size())};
    const int n = readI16(bytes.constData());
    if (n == 0)
        return {LoadOutcome::Empty, 0, {}};
    if (n - 1 < section)
        return {LoadOutcome::SectionBeyondData, 0, {}};

    // The parser checks the whole file before it stores anything, so a damaged
    // file never leaves a route half loaded.
    try {
        ParseFareData(bytes.constData(), bytes.size(), table);
    } catch (const RidError& e) {
        return {LoadOutcome::Failed, 0, QStringLiteral("%1: %2").arg(path, e.description())};
    }
    return {LoadOutcome::Loaded, n, {}};
}
