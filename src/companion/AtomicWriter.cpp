#include "companion/AtomicWriter.h"

#include "companion/SystemErrorText.h"
#include "companion/UserFile.h"

#include <QFile>

#include <algorithm>
#include <memory>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ReadOnlyFileText() {
    return QStringLiteral("書き込みが禁止されたファイルです（読み取り専用）");
}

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
    // By the effective ids, as an open for writing would judge it.
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return errno == EACCES || errno == EPERM ? ReadOnlyFileText() : SystemErrorText(errno);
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

// The temporaries of `base` in `folder` whose writer has ended: a save killed
// between its first write and its rename. Only regular files of this user
// are removed; a running writer's temporary (this process's own included)
// is left to it.
void removeDeadTemporaries(const QByteArray& folder, const QByteArray& base) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const QByteArray prefix = "." + base + ".tmp-";
    while (const dirent* e = ::readdir(dir)) {
        const QByteArrayView name(e->d_name);
        if (!name.startsWith(prefix))
            continue;
        // PID-XXXXXX
        const QByteArrayView rest = name.sliced(prefix.size());
        const qsizetype dash = rest.indexOf('-');
        if (dash <= 0 || rest.size() - dash - 1 != 6)
            continue;
        bool ok = false;
        const qlonglong pid = rest.first(dash).toLongLong(&ok);
        if (!ok || pid <= 0 || pid > INT_MAX)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray path = folder + "/" + name.toByteArray();
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
    ::closedir(dir);
}

} // namespace

StreamingReplace::StreamingReplace(const QString& path, qint64 failAfter) : failAfter_(failAfter) {
    if (path.isEmpty()) {
        error_ = SystemErrorText(ENOENT);
        return;
    }
    struct stat old {};
    bool exists = false;
    if ((error_ = resolveTarget(QFile::encodeName(path), target_, old, exists)))
        return;

    // Named after the target and hidden, in its folder so that the rename
    // never crosses file systems. The base is shortened so that the suffix
    // still fits a name's 255 bytes.
    folder_ = folderOf(target_);
    const QByteArray base = target_.mid(target_.lastIndexOf('/') + 1).left(200);
    removeDeadTemporaries(folder_, base);
    temp_ = folder_ + "/." + base + ".tmp-" + QByteArray::number(::getpid()) + "-XXXXXX";
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = SystemErrorText(errno);
        temp_.clear();
        return;
    }

    mode_t mode = 0;
    if (exists) {
        mode = old.st_mode & 07777;
        // As root the file keeps its owner; anyone else cannot give a file
        // away, and a file of their own already has them as owner.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd_, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
            fail(errno);
            return;
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd_, mode) != 0)
        fail(errno);
}

StreamingReplace::~StreamingReplace() {
    discard();
}

void StreamingReplace::fail(int err) {
    if (!error_)
        error_ = SystemErrorText(err);
    discard();
}

void StreamingReplace::discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty())
        ::unlink(temp_.constData());
    temp_.clear();
}

bool StreamingReplace::write(QByteArrayView bytes) {
    if (error_ || fd_ < 0)
        return false;
    const qint64 room = failAfter_ < 0 ? -1 : std::max<qint64>(0, failAfter_ - written_);
    if (!writeAll(fd_, bytes, room)) {
        fail(errno);
        return false;
    }
    written_ += bytes.size();
    return true;
}

qint64 StreamingReplace::seek(qint64 offset, int whence) {
    if (error_ || fd_ < 0)
        return -1;
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0)
        fail(errno);
    return at;
}

std::optional<QString> StreamingReplace::finish() {
    if (error_)
        return error_;
    if (fd_ < 0)
        return std::nullopt;
    if (::fsync(fd_) != 0) {
        fail(errno);
        return error_;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        fail(errno);
    return error_;
}

std::optional<QString> StreamingReplace::commit() {
    if (const auto why = finish())
        return why;
    if (temp_.isEmpty())
        return SystemErrorText(ENOENT);
    if (::rename(temp_.constData(), target_.constData()) != 0) {
        fail(errno);
        return error_;
    }
    temp_.clear();
    // The rename is only durable once the folder is synced; some file
    // systems refuse to sync a folder, and the new file is whole either way.
    if (const int dir = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

PendingReplace::PendingReplace(const QString& path, QByteArrayView bytes, qint64 failAfter)
    : file_(path, failAfter) {
    if (file_.write(bytes))
        file_.finish();
}

std::optional<QString> writeFileAtomically(const QString& path, QByteArrayView bytes,
                                           qint64 failAfter) {
    PendingReplace replace(path, bytes, failAfter);
    return replace.commit();
}

std::optional<FilesNotWritten> writeFilesAtomically(const std::vector<FileToWrite>& files) {
    QStringList paths;
    for (const FileToWrite& f : files)
        paths << f.path;
    if (const auto same = UserFile::firstSameFile(paths))
        return FilesNotWritten{
            same->second, QStringLiteral("%1 と同じファイルです").arg(paths[same->first]), {}};
    std::vector<std::unique_ptr<PendingReplace>> ready;
    for (const FileToWrite& f : files) {
        ready.push_back(std::make_unique<PendingReplace>(f.path, f.bytes));
        if (const auto& why = ready.back()->error())
            return FilesNotWritten{static_cast<qsizetype>(ready.size()) - 1, *why, {}};
    }
    QStringList written;
    for (size_t i = 0; i < ready.size(); ++i) {
        if (const auto why = ready[i]->commit())
            return FilesNotWritten{static_cast<qsizetype>(i), *why, written};
        written << files[i].path;
    }
    return std::nullopt;
}
