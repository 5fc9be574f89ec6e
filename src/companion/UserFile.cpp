#include "companion/UserFile.h"

#include "companion/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UserFile {

namespace {
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

std::optional<QByteArray> read(const QString& path, qint64 maxBytes, Error* error, int* osError) {
    auto fail = [&](Error e, int os = 0) -> std::optional<QByteArray> {
        if (error)
            *error = e;
        if (osError)
            *osError = os;
        return std::nullopt;
    };
    if (error)
        *error = Error::None;
    if (osError)
        *osError = 0;
    if (path.isEmpty())
        return fail(Error::Missing, ENOENT);
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and
    // is then refused by the check below.
    const Fd file{::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) {
        const int e = errno;
        return fail(e == ENOENT || e == ENOTDIR ? Error::Missing : Error::Unreadable, e);
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        return fail(Error::Unreadable, errno);
    if (S_ISDIR(st.st_mode))
        return fail(Error::Folder);
    if (!S_ISREG(st.st_mode))
        return fail(Error::NotRegular);
    // A size the file admits to up front is refused before anything is read.
    if (st.st_size > maxBytes)
        return fail(Error::TooLarge);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(Error::Unreadable, errno);
        if (n == 0)
            break;
        if (bytes.size() + n > maxBytes)
            return fail(Error::TooLarge);
        bytes.append(buf, static_cast<qsizetype>(n));
    }
    return bytes;
}

bool exists(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa {
    }, sb{};
    const bool hasA = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
    const bool hasB = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
    if (hasA && hasB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (hasA || hasB)
        return false;
    // Neither is there yet: the same name in the same folder, however reached.
    const QFileInfo fa(a), fb(b);
    if (fa.fileName() != fb.fileName())
        return false;
    const QString da = fa.dir().canonicalPath(), db = fb.dir().canonicalPath();
    return !da.isEmpty() && da == db;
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

} // namespace UserFile
