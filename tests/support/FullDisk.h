#pragma once

// A real small file system that can be filled to its last byte, or made
// read-only: a tmpfs mounted over a fresh folder. A full disk shows only there, since a write
// into a buffer succeeds and the failure comes at the flush; fault injection
// alone would not catch a writer that misses it. Mounting needs root, as CI
// has; elsewhere mounted() is false and why() says why, for GTEST_SKIP.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class FullDisk {
public:
    explicit FullDisk(int kib = 256) {
        if (!dir_.isValid()) {
            why_ = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kib) + "k";
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                    options.constData()) != 0) {
            why_ = QStringLiteral("cannot mount a tmpfs here: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mounted_ = true;
    }
    ~FullDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QString& why() const { return why_; }
    QString filePath(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QStringList names() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Takes every byte left, in a file of its own; true when the disk is then
    // full (a write of one more byte fails with ENOSPC).
    bool fill() {
        const int fd = ::open(QFile::encodeName(filePath(kFiller)).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        static const char block[4096] = {};
        for (size_t n = sizeof block; n > 0;)
            if (::write(fd, block, n) < 0)
                n = errno == ENOSPC ? n / 2 : 0;
        const bool full = ::write(fd, block, 1) < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }
    // Makes the file system read-only, as a folder that not even root can
    // write to.
    bool makeReadOnly() {
        return ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Gives the space back.
    void empty() { QFile::remove(filePath(kFiller)); }

    static inline const QString kFiller = QStringLiteral("filler");

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString why_;
};
