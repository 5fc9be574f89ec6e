#include "companion/UserFile.h"

#include "companion/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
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
    if (depth < 40 && ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        const ssize_t n = ::readlink(native.constData(), buf, sizeof buf);
        if (n > 0) {
            QByteArray target(buf, static_cast<qsizetype>(n));
            if (!target.startsWith('/')) {
                const qsizetype slash = native.lastIndexOf('/');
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
    if (::realpath(folder.constData(), buf))
        return QByteArray(buf) + (buf[1] ? "/" : "") + name;
    return QFile::encodeName(QFileInfo(QFile::decodeName(native)).absoluteFilePath());
}

} // namespace

bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QByteArray na = QFile::encodeName(a), nb = QFile::encodeName(b);
    struct stat sa {
    }, sb{};
    const bool ea = ::stat(na.constData(), &sa) == 0;
    const bool eb = ::stat(nb.constData(), &sb) == 0;
    if (ea && eb)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (ea != eb)
        return false;
    return resolved(na) == resolved(nb);
}

std::optional<std::pair<qsizetype, qsizetype>> firstSameFile(const QStringList& paths) {
    for (qsizetype i = 0; i < paths.size(); ++i)
        for (qsizetype j = i + 1; j < paths.size(); ++j)
            if (sameFile(paths[i], paths[j]))
                return std::pair{i, j};
    return std::nullopt;
}

} // namespace UserFile
