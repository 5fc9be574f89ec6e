#include "companion/AtomicWriter.h"

#include "companion/SystemErrorText.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name the bytes will really replace: `path` itself, or the regular
// file a chain of links ends at. Fails on anything else at that name.
std::optional<QString> resolveTarget(const QByteArray& path, QByteArray& target, struct stat& old,
                                     bool& exists) {
    exists = false;
    target = path;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return SystemErrorText(errno);
    }
    if (S_ISLNK(st.st_mode)) {
        if (::stat(path.constData(), &st) != 0)
            return errno == ENOENT ? QStringLiteral("リンクの先のファイルがありません")
                                   : SystemErrorText(errno);
        char resolved[PATH_MAX];
        if (!::realpath(path.constData(), resolved))
            return SystemErrorText(errno);
        target = QByteArray(resolved);
    }
    if (!S_ISREG(st.st_mode))
        return NotRegularFileText(st.st_mode);
    old = st;
    exists = true;
    return std::nullopt;
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

bool writeAll(int fd, QByteArrayView bytes, qint64 failAfter) {
    qint64 done = 0;
    while (done < bytes.size()) {
        qint64 chunk = bytes.size() - done;
        if (failAfter >= 0) {
            if (done >= failAfter) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, failAfter - done);
        }
        const ssize_t n = ::write(fd, bytes.data() + done, static_cast<size_t>(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

std::optional<QString> writeFileAtomically(const QString& path, QByteArrayView bytes,
                                           qint64 failAfter) {
    if (path.isEmpty())
        return SystemErrorText(ENOENT);
    QByteArray target;
    struct stat old {};
    bool exists = false;
    if (auto refused = resolveTarget(QFile::encodeName(path), target, old, exists))
        return refused;

    // Named after the target and hidden, in its folder so that the rename
    // never crosses file systems. The base is shortened so that the suffix
    // still fits a name's 255 bytes.
    const QByteArray folder = folderOf(target);
    const QByteArray base = target.mid(target.lastIndexOf('/') + 1).left(200);
    QByteArray temp = folder + "/." + base + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return SystemErrorText(errno);

    const auto fail = [&](int err, bool open) -> std::optional<QString> {
        if (open)
            ::close(fd);
        ::unlink(temp.constData());
        return SystemErrorText(err);
    };

    mode_t mode = 0;
    if (exists) {
        mode = old.st_mode & 07777;
        // As root the file keeps its owner; anyone else cannot give a file
        // away, and a file of their own already has them as owner.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
            return fail(errno, true);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        return fail(errno, true);
    if (!writeAll(fd, bytes, failAfter))
        return fail(errno, true);
    if (::fsync(fd) != 0)
        return fail(errno, true);
    if (::close(fd) != 0)
        return fail(errno, false);
    if (::rename(temp.constData(), target.constData()) != 0)
        return fail(errno, false);

    // The rename is only durable once the folder is synced; some file
    // systems refuse to sync a folder, and the new file is whole either way.
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}
