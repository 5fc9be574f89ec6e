/*
 * Runs writeFileAtomically on real files in temporary folders and compares its result with
 * std::nullopt for success or with the Japanese reason for failure. Each test builds its targets,
 * makes the call, and then checks both the bytes at the name and the listing of the folder,
 * because a leftover temporary file is as much a failure as wrong contents. Refused targets, a
 * write broken off at a chosen byte and a disk that is really full must leave the earlier state as
 * it was. The full disk test skips itself where no such disk can be mounted.
 */
#include "companion/AtomicWriter.h"
#include "companion/SystemErrorText.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file
// cannot pass for an empty one in a comparison.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The fatal assertions need a function returning void and leave only this helper: the calling test
// runs on after a failure here. The file is closed on return, so the bytes are out before the code
// under test looks.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Hidden brings in dot files and System brings in FIFOs, sockets and broken links. Without these
// flags a leftover temporary file or one of the special targets could be missed.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

// Old and new contents differ in letter and in length, so a truncated, mixed or untouched file
// cannot compare equal to the wrong one.
const QByteArray kOld = QByteArray(498, 'o');
const QByteArray kNew = QByteArray(2000, 'n');

TEST(AtomicWriter, NewFileAndReplacedFileHoldTheBytesAndNothingElseIsLeft) {
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("new.in4"));
    ASSERT_EQ(writeFileAtomically(fresh, kNew), std::nullopt);
    EXPECT_EQ(bytesOf(fresh), kNew);
    // The umask can only be read by setting it, so it is set to 0 and put back at once. With a
    // mask of 022 the new file must have 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);

    const QString old = dir.filePath(QStringLiteral("old.hy3"));
    put(old, kOld);
    // 0640 differs from the 0644 that a fresh file gets under the common mask 022, so a
    // replacement that took default permissions would show.
    ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0640), 0);
    ASSERT_EQ(writeFileAtomically(old, QByteArray("x")), std::nullopt);
    EXPECT_EQ(bytesOf(old), "x");
    ASSERT_EQ(::stat(QFile::encodeName(old).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";
    EXPECT_EQ(entries(dir.path()), (QStringList{"new.in4", "old.hy3"}));
}

TEST(AtomicWriter, FollowsALinkToARegularFileAndKeepsTheLink) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/rid860.in4"));
    put(target, kOld);
    const QString link = dir.filePath(QStringLiteral("rid860.in4"));
    // The link text is relative and resolves from the folder holding the link, not from the
    // working directory.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/rid860.in4"), link));
    ASSERT_EQ(writeFileAtomically(link, kNew), std::nullopt);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(target), kNew);
    // The target's own folder is listed too, since a temporary file could have been left there
    // instead of beside the link.
    EXPECT_EQ(entries(dir.filePath(QStringLiteral("real"))), QStringList{"rid860.in4"});
}

// Anything but a regular file at the name is refused before a byte is
// written: a device or FIFO replaced by a file (or written into) is lost to
// whoever used it.
TEST(AtomicWriter, RefusesEveryTargetThatIsNotARegularFile) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Nobody reads this FIFO, so a plain open for writing would block and hang the test. The type
    // has to be found out before any such open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toDevice = dir.filePath(QStringLiteral("to-null"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), toDevice));
    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere/x")), dangling));
    const QString loop = dir.filePath(QStringLiteral("loop"));
    ASSERT_TRUE(QFile::link(loop, loop));
    const QString socket = dir.filePath(QStringLiteral("socket"));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socket);
    // Strictly less leaves at least one zero byte of the cleared sun_path as the terminator. A
    // very long temporary folder name stops the test here.
    ASSERT_LT(native.size(), qsizetype(sizeof addr.sun_path));
    std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
    // Binding creates the socket's file system entry, which stays there after the descriptor is
    // closed.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    const struct {
        QString path;
        QString why;
    } cases[] = {
        {folder, SystemErrorText(EISDIR)},
        {fifo, QStringLiteral("ファイルではなく FIFO です")},
        {toDevice, QStringLiteral("ファイルではなく装置です")},
        {QStringLiteral("/dev/null"), QStringLiteral("ファイルではなく装置です")},
        {socket, QStringLiteral("ファイルではなくソケットです")},
        {dangling, QStringLiteral("リンクの先のファイルがありません")},
        {loop, SystemErrorText(ELOOP)},
        {dir.filePath(QStringLiteral("none/x")), SystemErrorText(ENOENT)},
        {QString(), SystemErrorText(ENOENT)},
    };
    // Taken after all targets exist, so any difference later comes from the refused writes.
    const QStringList before = entries(dir.path());
    for (const auto& c : cases)
        EXPECT_EQ(writeFileAtomically(c.path, kNew), c.why) << c.path.toStdString();
    ::close(s);
    EXPECT_EQ(entries(dir.path()), before) << "nothing created or left behind";
    EXPECT_TRUE(entries(folder).isEmpty());
    struct stat st {};
    // Run with enough rights, a rename over /dev/null would succeed, so the node is checked to be
    // a character device still.
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(AtomicWriter, AFailedWriteLeavesTheOldFileByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("25.hy3"));
    put(path, kOld);
    // Every value lies below the 2000 bytes of kNew, so each write breaks off before its end: at
    // once, after one byte, midway and one byte short.
    for (const qint64 failAfter : {0, 1, 1000, 1999})
        EXPECT_EQ(writeFileAtomically(path, kNew, failAfter), SystemErrorText(ENOSPC)) << failAfter;
    EXPECT_EQ(bytesOf(path), kOld);
    EXPECT_EQ(entries(dir.path()), QStringList{"25.hy3"});
}

TEST(AtomicWriter, OnARealFullDiskTheOldFileSurvivesAndTheFailureIsSaid) {
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    const QString path = disk.filePath(QStringLiteral("rid860.in4"));
    // The old file has to be written before the disk is filled, as there would be no room for it
    // afterwards.
    put(path, kOld);
    ASSERT_TRUE(disk.fill());
    // The new bytes fit in what a buffered writer holds back, so a writer
    // that does not check its flush would report success.
    EXPECT_EQ(writeFileAtomically(path, kNew), SystemErrorText(ENOSPC));
    EXPECT_EQ(bytesOf(path), kOld);
    EXPECT_EQ(disk.names(), (QStringList{FullDisk::kFiller, "rid860.in4"}));
    disk.empty();
    // The same call succeeds once there is room, so the failure came from the full disk and left
    // nothing that blocks a retry.
    EXPECT_EQ(writeFileAtomically(path, kNew), std::nullopt);
    EXPECT_EQ(bytesOf(path), kNew);
}

} // namespace
