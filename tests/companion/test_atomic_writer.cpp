#include "companion/AtomicWriter.h"
#include "companion/SystemErrorText.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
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

// Runs `what` in a child process as an ordinary user (CI runs as root, who
// may write any file) and hands back what it returned: the uid 65534 when
// run as root, else the caller's own. The folder is given to that user first.
std::optional<QString> asUser(const QString& folder,
                              const std::function<std::optional<QString>()>& what) {
    const bool root = ::geteuid() == 0;
    if (root && ::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
        return QStringLiteral("<chown failed>");
    int pipe[2];
    if (::pipe(pipe) != 0)
        return QStringLiteral("<no pipe>");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        if (root && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                     ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(3);
        const auto result = what();
        const QByteArray text = result ? "!" + result->toUtf8() : QByteArray("ok");
        const bool sent = ::write(pipe[1], text.constData(), size_t(text.size())) == text.size();
        ::_exit(sent ? 0 : 4);
    }
    ::close(pipe[1]);
    QByteArray text;
    char buf[512];
    for (ssize_t n; (n = ::read(pipe[0], buf, sizeof buf)) > 0;)
        text.append(buf, n);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("<the child ended with %1>").arg(status);
    if (text == "ok")
        return std::nullopt;
    return QString::fromUtf8(text.mid(1));
}

// A file its user made read-only keeps its bytes and its protection; the
// folder's write right alone does not let a save replace it. Root still may.
TEST(AtomicWriter, AFileItsUserCannotWriteIsNotReplaced) {
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("25.hy3"));
    const QString open = dir.filePath(QStringLiteral("7.hy3"));
    put(locked, kOld);
    put(open, kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    if (::geteuid() == 0) {
        for (const QString& f : {locked, open})
            ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 65534, 65534), 0);
    }
    EXPECT_EQ(asUser(dir.path(), [&] { return writeFileAtomically(locked, kNew); }),
              QStringLiteral("書き込みが禁止されたファイルです（読み取り専用）"));
    EXPECT_EQ(bytesOf(locked), kOld);
    EXPECT_EQ(asUser(dir.path(), [&] { return writeFileAtomically(open, kNew); }), std::nullopt);
    EXPECT_EQ(bytesOf(open), kNew);
    EXPECT_EQ(entries(dir.path()), (QStringList{"25.hy3", "7.hy3"}));
    if (::geteuid() == 0) {
        EXPECT_EQ(writeFileAtomically(locked, kNew), std::nullopt) << "root writes any file";
        EXPECT_EQ(bytesOf(locked), kNew);
    }
}

// A save killed between its first write and its rename leaves its
// temporary; the next save of that file removes it, while the temporary of
// a save still running is left to finish.
TEST(AtomicWriter, ASaveKilledBeforeItsRenameLeavesNothingForTheNextSave) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rid860.in4"));
    put(path, kOld);
    PendingReplace running(path, QByteArray("running"));
    ASSERT_EQ(running.error(), std::nullopt);
    for (int killed = 0; killed < 2; ++killed) {
        const pid_t child = ::fork();
        if (child == 0) {
            // A write past the size limit kills the writer halfway, as a
            // kill during its write or sync would.
            const rlimit limit{1000, 1000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_DFL);
            writeFileAtomically(path, kNew);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    }
    // The second save found the first one's temporary dead and removed it.
    EXPECT_EQ(entries(dir.path()).size(), 3) << entries(dir.path()).join(' ').toStdString();
    EXPECT_EQ(bytesOf(path), kOld);

    ASSERT_EQ(writeFileAtomically(path, kNew), std::nullopt);
    EXPECT_EQ(bytesOf(path), kNew);
    EXPECT_EQ(entries(dir.path()).size(), 2) << entries(dir.path()).join(' ').toStdString();
    EXPECT_EQ(running.commit(), std::nullopt);
    EXPECT_EQ(bytesOf(path), "running");
    EXPECT_EQ(entries(dir.path()), QStringList{"rid860.in4"});
}

// Several files as one: when one cannot be written, none is changed.
TEST(AtomicWriter, FilesWrittenAsOneAreAllWrittenOrNoneIs) {
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    QTemporaryDir dir;
    const QString route = dir.filePath(QStringLiteral("a7.hy3"));
    const QString words = disk.filePath(QStringLiteral("a7-words.txt"));
    put(route, kOld);
    put(words, kOld);
    ASSERT_TRUE(disk.fill());
    const auto failed = writeFilesAtomically({{route, kNew}, {words, kNew}});
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->failed, 1);
    EXPECT_EQ(failed->why, SystemErrorText(ENOSPC));
    EXPECT_TRUE(failed->written.isEmpty());
    EXPECT_EQ(bytesOf(route), kOld);
    EXPECT_EQ(bytesOf(words), kOld);
    EXPECT_EQ(entries(dir.path()), QStringList{"a7.hy3"});
    EXPECT_EQ(disk.names(), (QStringList{"a7-words.txt", FullDisk::kFiller}));

    const auto same = writeFilesAtomically({{route, kNew}, {dir.path() + "/./a7.hy3", "x"}});
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->failed, 1);
    EXPECT_EQ(bytesOf(route), kOld);

    disk.empty();
    EXPECT_EQ(writeFilesAtomically({{route, kNew}, {words, "w"}}), std::nullopt);
    EXPECT_EQ(bytesOf(route), kNew);
    EXPECT_EQ(bytesOf(words), "w");
}

} // namespace

// A file written a piece at a time, its head filled in at the end as a video
// container does: in place only once committed, the old file whole until
// then, and nothing left when it fails or is dropped.
TEST(AtomicWriter, StreamedFileIsTheOldOneUntilCommittedAndNothingWhenDropped) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trip.mp4"));
    put(path, kOld);
    {
        StreamingReplace file(path);
        ASSERT_EQ(file.error(), std::nullopt);
        EXPECT_TRUE(file.write("head") && file.write(kNew));
        EXPECT_EQ(bytesOf(path), kOld);
        EXPECT_EQ(file.seek(0, SEEK_SET), 0);
        EXPECT_TRUE(file.write("HEAD"));
        EXPECT_EQ(file.seek(0, SEEK_END), 4 + kNew.size());
        EXPECT_EQ(file.commit(), std::nullopt);
    }
    EXPECT_EQ(bytesOf(path), "HEAD" + kNew);
    {
        StreamingReplace dropped(path);
        EXPECT_TRUE(dropped.write(kOld));
    }
    EXPECT_EQ(bytesOf(path), "HEAD" + kNew);
    EXPECT_EQ(entries(dir.path()), QStringList{"trip.mp4"});

    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    const QString full = disk.filePath(QStringLiteral("trip.mp4"));
    put(full, kOld);
    ASSERT_TRUE(disk.fill());
    StreamingReplace file(full);
    bool ok = true;
    for (int i = 0; i < 100 && ok; ++i)
        ok = file.write(kNew);
    const auto why = ok ? file.commit() : file.error();
    EXPECT_EQ(why, SystemErrorText(ENOSPC));
    EXPECT_EQ(bytesOf(full), kOld);
    EXPECT_EQ(disk.names(), (QStringList{FullDisk::kFiller, "trip.mp4"}));
}
