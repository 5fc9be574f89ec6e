/*
 * Reads a whole regular file into memory, up to a size the caller sets. The file is opened first
 * and then checked through its descriptor, so the check and the reads concern the same file even
 * if the path changes meanwhile. A failure gives no value plus a cause, which can be put into
 * words for a message; an empty file gives an empty array.
 */
#include "sound/UserFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UserFile {

std::optional<QByteArray> read(const QString& path, qint64 maxBytes, Error* error) {
    auto fail = [&](Error e) -> std::optional<QByteArray> {
        if (error)
            *error = e;
        return std::nullopt;
    };
    if (error)
        *error = Error::None;
    if (path.isEmpty())
        return fail(Error::Missing);
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and
    // is then refused by the check below.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // ENOTDIR means that a parent in the path is not a folder, so the file counts as missing.
    if (fd < 0)
        return fail(errno == ENOENT || errno == ENOTDIR ? Error::Missing : Error::Unreadable);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(Error::NotRegular);
    }
    QByteArray bytes;
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return fail(Error::Unreadable);
        }
        if (n == 0)
            break;
        // Counted on the bytes that arrive, so a file that grows during the reading is still
        // stopped. Exactly maxBytes is accepted.
        if (bytes.size() + n > maxBytes) {
            ::close(fd);
            return fail(Error::TooLarge);
        }
        bytes.append(buf, static_cast<qsizetype>(n));
    }
    ::close(fd);
    return bytes;
}

QString describe(Error e) {
    switch (e) {
    case Error::None:
        return {};
    case Error::Missing:
        return QStringLiteral("no such file");
    case Error::NotRegular:
        return QStringLiteral("not a regular file (a FIFO, a device or a folder)");
    case Error::Unreadable:
        return QStringLiteral("cannot be read");
    case Error::TooLarge:
        return QStringLiteral("too large");
    }
    return {};
}

} // namespace UserFile
