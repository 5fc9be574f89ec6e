/*
 * Reads files within a size bound through Stream, which owns one descriptor, and tells whether two
 * names lead to one file. Stream::open checks the descriptor it has just opened, so kind, size and
 * identity belong to the very file that is read afterwards. All reading passes through
 * Stream::read, which counts the bytes against the bound; fill loops over it for readAll and
 * readHead. Failures go to an optional Failure, and describe puts them into words. The name
 * comparisons work on paths and open nothing.
 */
#include "companion/UserFile.h"

#include "companion/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace UserFile {

namespace {

void say(Failure* why, Error e, int os = 0, unsigned mode = 0) {
    if (why)
        *why = Failure{e, os, mode};
}

Identity identityOf(const struct stat& st) {
    return {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

} // namespace

Stream::Stream(int fd, qint64 size, qint64 maxBytes, Identity identity)
    : fd_(fd), size_(size), max_(maxBytes), identity_(identity) {}

// The source is left with -1, so only one object ever closes the descriptor.
Stream::Stream(Stream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), max_(other.max_), got_(other.got_),
      identity_(other.identity_) {}

Stream& Stream::operator=(Stream&& other) noexcept {
    // Without this test a self-assignment would close the descriptor and then keep its stale
    // number.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        max_ = other.max_;
        got_ = other.got_;
        identity_ = other.identity_;
    }
    return *this;
}

Stream::~Stream() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<Stream> Stream::open(const QString& path, qint64 maxBytes, Failure* why) {
    // Cleared first, so a Failure reused from an earlier call reads None after a success.
    say(why, Error::None);
    if (path.isEmpty()) {
        say(why, Error::Missing, ENOENT);
        return std::nullopt;
    }
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and
    // is then refused below. On a regular file it changes nothing.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int e = errno;
        // ENOTDIR means that a folder part of the path is really a file, so nothing can exist at
        // that name.
        say(why, e == ENOENT || e == ENOTDIR ? Error::Missing : Error::Unreadable, e);
        return std::nullopt;
    }
    // Owns the descriptor from here on, so each early return below closes it.
    Stream file(fd, 0, maxBytes, {});
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        say(why, Error::Unreadable, errno);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        say(why, Error::Folder, 0, st.st_mode);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        say(why, Error::NotRegular, 0, st.st_mode);
        return std::nullopt;
    }
    // A size the file admits to up front is refused before anything is read.
    if (st.st_size > maxBytes) {
        say(why, Error::TooLarge);
        return std::nullopt;
    }
    file.size_ = static_cast<qint64>(st.st_size);
    file.identity_ = identityOf(st);
    return file;
}

qint64 Stream::read(char* buffer, qint64 size, Failure* why) {
    say(why, Error::None);
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(size));
        // A signal that came before any byte was read is no failure; the read is started again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            say(why, Error::Unreadable, errno);
            return -1;
        }
        // The file may have grown since it was measured: the bound holds.
        got_ += n;
        if (got_ > max_) {
            say(why, Error::TooLarge);
            return -1;
        }
        return n;
    }
}

// Reads from the current position to the end of the file or to `cap` bytes, whichever comes first.
// `cap` must be at least 1, the lower limit of the clamp below.
bool Stream::fill(QByteArray& out, qint64 cap, Failure* why) {
    // Room for one byte more than the size the file claims, so that the read
    // that sees the end needs no growth and one read takes a whole file.
    const qint64 claimed = std::max<qint64>(size_ - got_, 0);
    // A file of 1000 bytes gets 1001: the first read takes 1000 and the second, with one byte of
    // room, returns 0. A file claiming size 0 starts with 1 byte and grows to 65538 if that byte
    // is filled.
    out.resize(static_cast<qsizetype>(std::clamp<qint64>(claimed + 1, 1, cap)));
    qsizetype at = 0;
    for (;;) {
        if (at == out.size()) {
            if (at >= cap)
                break;
            out.resize(static_cast<qsizetype>(std::min<qint64>(cap, 2 * at + 64 * 1024)));
        }
        const qint64 n = read(out.data() + at, out.size() - at, why);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        at += static_cast<qsizetype>(n);
    }
    out.truncate(at);
    return true;
}

std::optional<QByteArray> Stream::readAll(Failure* why) {
    QByteArray bytes;
    // Up to one byte past the bound, which read() then refuses.
    const qint64 left = max_ == kUnbounded ? kUnbounded : std::max<qint64>(max_ - got_, 0) + 1;
    if (!fill(bytes, left, why))
        return std::nullopt;
    return bytes;
}

// A file longer than `maxBytes` is simply cut there, without a failure.
std::optional<QByteArray> Stream::readHead(qint64 maxBytes, Failure* why) {
    QByteArray bytes;
    if (maxBytes <= 0)
        return bytes;
    if (!fill(bytes, maxBytes, why))
        return std::nullopt;
    return bytes;
}

// The caller must close the returned descriptor, which stands wherever earlier reads left it. A
// second call returns -1.
int Stream::release() {
    // Back to blocking reads, which a library expects of a descriptor.
    if (fd_ >= 0)
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return std::exchange(fd_, -1);
}

std::optional<QByteArray> read(const QString& path, qint64 maxBytes, Failure* why) {
    auto file = Stream::open(path, maxBytes, why);
    if (!file)
        return std::nullopt;
    return file->readAll(why);
}

std::optional<QByteArray> readHead(const QString& path, qint64 maxBytes, Failure* why,
                                   qint64* fileSize) {
    // Opened without a bound, since a large file must not be refused when only its beginning is
    // wanted.
    auto file = Stream::open(path, kUnbounded, why);
    if (!file)
        return std::nullopt;
    auto bytes = file->readHead(maxBytes, why);
    // A file may claim size 0 and still give 200 bytes; 200 is reported then. On failure
    // `fileSize` is left untouched.
    if (bytes && fileSize)
        *fileSize = std::max<qint64>(file->size(), bytes->size());
    return bytes;
}

// lstat does not follow a link, so a dangling link exists here although identify() finds nothing
// for it.
bool exists(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

std::optional<Identity> identify(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

QString describe(Error e, int osError) {
    switch (e) {
    case Error::None:
        return {};
    case Error::Missing:
        return SystemErrorText(ENOENT);
    case Error::Folder:
        return SystemErrorText(EISDIR);
    case Error::NotRegular:
        return NotRegularFileText(0);
    case Error::Unreadable:
        return osError != 0 ? SystemErrorText(osError) : QStringLiteral("読み取れません");
    case Error::TooLarge:
        return SystemErrorText(EFBIG);
    }
    return {};
}

namespace {

// Where `native` leads: the real path of what exists; for a name not there
// yet, its folder's real path and the name; a dangling link is followed to
// the name it points at, so that it and that name compare equal.
QByteArray resolved(const QByteArray& native, int depth = 0) {
    char buf[PATH_MAX];
    if (::realpath(native.constData(), buf))
        return QByteArray(buf);
    struct stat st {};
    // The depth limit ends a loop such as a → b → a, which realpath refuses as well.
    if (depth < 40 && ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        const ssize_t n = ::readlink(native.constData(), buf, sizeof buf);
        if (n > 0) {
            QByteArray target(buf, static_cast<qsizetype>(n));
            if (!target.startsWith('/')) {
                const qsizetype slash = native.lastIndexOf('/');
                // A relative target counts from the link's own folder: /d/link pointing at x.csv
                // becomes /d/x.csv.
                target.prepend(slash < 0 ? QByteArray("./") : native.left(slash + 1));
            }
            return resolved(target, depth + 1);
        }
    }
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : native.left(slash);
    const QByteArray name = native.mid(slash + 1);
    // buf[1] is the terminating zero only when the folder is the root, which needs no second
    // slash.
    if (::realpath(folder.constData(), buf))
        return QByteArray(buf) + (buf[1] ? "/" : "") + name;
    // The folder cannot be resolved either, so the name is only made absolute, without following
    // links.
    return QFile::encodeName(QFileInfo(QFile::decodeName(native)).absoluteFilePath());
}

} // namespace

bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Device and inode decide for names that exist, so hard links and symlinks to one file count
    // as the same.
    const auto ia = identify(a), ib = identify(b);
    if (ia && ib)
        return *ia == *ib;
    if (ia.has_value() != ib.has_value())
        return false;
    // Neither name could be looked up: x.csv and ./x.csv, both still to be created, resolve to one
    // path.
    return resolved(QFile::encodeName(a)) == resolved(QFile::encodeName(b));
}

// The pair holds indexes, the lower first: for a, b, a, b it is 0 and 2. Empty paths match
// nothing.
std::optional<std::pair<qsizetype, qsizetype>> firstSameFile(const QStringList& paths) {
    for (qsizetype i = 0; i < paths.size(); ++i)
        for (qsizetype j = i + 1; j < paths.size(); ++j)
            if (sameFile(paths[i], paths[j]))
                return std::pair{i, j};
    return std::nullopt;
}

} // namespace UserFile
