#include "companion/UserFile.h"
#include "support/FareFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using UserFile::Error;

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

} // namespace

// Names are compared by the file they stand for: a command that writes one
// of two names over the other loses what the other held.
TEST(UserFileSameFile, NamesAreComparedByTheFileTheyStandFor) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    ASSERT_TRUE(d.mkdir(QStringLiteral("sub")));
    QFile f(d.filePath(QStringLiteral("a7.hy3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile g(d.filePath(QStringLiteral("other.hy3")));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.close();
    ASSERT_TRUE(QFile::link(QStringLiteral("a7.hy3"), d.filePath(QStringLiteral("link.hy3"))));
    ASSERT_EQ(::link(QFile::encodeName(d.filePath(QStringLiteral("a7.hy3"))).constData(),
                     QFile::encodeName(d.filePath(QStringLiteral("hard.hy3"))).constData()),
              0);
    ASSERT_TRUE(QFile::link(QStringLiteral("new.hy3"), d.filePath(QStringLiteral("dangling.hy3"))));
    // Every name below is taken in the folder, spelt as a user might.
    const auto at = [&](const char* name) {
        return *name ? dir.path() + u'/' + QString::fromUtf8(name) : QString();
    };

    const struct {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"a7.hy3", "a7.hy3", true},
        {"a7.hy3", "./a7.hy3", true},
        {"a7.hy3", "sub/../a7.hy3", true},
        {"a7.hy3", "link.hy3", true},
        {"a7.hy3", "hard.hy3", true},
        {"a7.hy3", "other.hy3", false},
        {"a7.hy3", "a7-words.txt", false}, // one there, one not
        {"new.hy3", "./new.hy3", true},    // neither there yet
        {"new.hy3", "sub/../new.hy3", true},
        {"new.hy3", "dangling.hy3", true}, // writing through the link creates new.hy3
        {"new.hy3", "sub/new.hy3", false},
        {"new.hy3", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserFile::sameFile(at(c.a), at(c.b)), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(UserFile::sameFile(at(c.b), at(c.a)), c.same) << c.b << " / " << c.a;
    }
    EXPECT_EQ(UserFile::firstSameFile({at("feed.zip"), at("a7.hy3"), QString(), at("./link.hy3")}),
              (std::pair<qsizetype, qsizetype>{1, 3}));
    EXPECT_EQ(UserFile::firstSameFile({at("a7.hy3"), at("other.hy3"), QString(), QString()}),
              std::nullopt);
}

// Whatever stands at the name, the open says what it is without blocking
// and without reading a byte of anything but a regular file.
TEST(UserFile, OpensOnlyARegularFileWithinItsBound) {
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    ASSERT_TRUE(fixture::writeFile(at("ten"), "0123456789"));
    ASSERT_TRUE(fixture::writeFile(at("empty"), ""));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    ASSERT_EQ(::mkfifo(native(at("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at("zero")));
    ASSERT_TRUE(QFile::link(at("ten"), at("link")));

    const struct {
        const char* name;
        qint64 bound;
        Error error;
        int osError;
        unsigned type; // S_IFMT part of the mode told
    } cases[] = {
        {"ten", 10, Error::None, 0, 0},
        {"link", 10, Error::None, 0, 0},
        {"empty", 0, Error::None, 0, 0},
        {"ten", 9, Error::TooLarge, 0, 0},
        {"missing", 10, Error::Missing, ENOENT, 0},
        {"ten/below", 10, Error::Missing, ENOTDIR, 0},
        {"folder", 10, Error::Folder, 0, S_IFDIR},
        {"fifo", 10, Error::NotRegular, 0, S_IFIFO},
        {"zero", 10, Error::NotRegular, 0, S_IFCHR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserFile::Failure why{Error::Unreadable, -1, 1};
        const auto bytes = UserFile::read(at(c.name), c.bound, &why);
        EXPECT_EQ(why.error, c.error);
        EXPECT_EQ(why.osError, c.osError);
        EXPECT_EQ(why.mode & S_IFMT, c.type);
        EXPECT_EQ(bytes.has_value(), c.error == Error::None);
    }
    EXPECT_EQ(UserFile::read(at("link"), 10).value_or("?"), "0123456789");
    UserFile::Failure why;
    EXPECT_FALSE(UserFile::read(QString(), 10, &why));
    EXPECT_EQ(why.error, Error::Missing);

    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(native(at("ten")).constData(), 0), 0);
        EXPECT_FALSE(UserFile::read(at("ten"), 10, &why));
        EXPECT_EQ(why.error, Error::Unreadable);
        EXPECT_EQ(why.osError, EACCES);
    }
}

// A file may hold more than it claims (those of /proc claim nothing) or grow
// after it was measured: the bound counts what is read.
TEST(UserFile, TheBoundCountsWhatIsRead) {
    const QString proc = QStringLiteral("/proc/self/status");
    const auto whole = UserFile::read(proc, 1 << 20);
    ASSERT_TRUE(whole);
    ASSERT_GT(whole->size(), 100);
    UserFile::Failure why;
    EXPECT_FALSE(UserFile::read(proc, 100, &why));
    EXPECT_EQ(why.error, Error::TooLarge);

    auto stream = UserFile::Stream::open(proc, 100, &why);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->size(), 0);
    char buffer[64];
    qint64 got = 0, n = 0;
    while ((n = stream->read(buffer, sizeof buffer, &why)) > 0)
        got += n;
    EXPECT_EQ(n, -1);
    EXPECT_EQ(why.error, Error::TooLarge);
    EXPECT_LE(got, 100);

    // A head read stops where it is told, whatever the file holds.
    qint64 size = 0;
    const auto head = UserFile::readHead(proc, 10, &why, &size);
    ASSERT_TRUE(head);
    EXPECT_EQ(*head, whole->left(10));
    EXPECT_EQ(size, 10);
}

TEST(UserFile, HeadStreamAndDescriptor) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    QByteArray content;
    for (int i = 0; i < 100000; ++i)
        content.append(static_cast<char>('a' + i % 26));
    ASSERT_TRUE(fixture::writeFile(path, content));

    qint64 size = 0;
    EXPECT_EQ(UserFile::readHead(path, 5, nullptr, &size).value_or("?"), content.left(5));
    EXPECT_EQ(size, content.size());
    EXPECT_EQ(UserFile::readHead(path, 1 << 20).value_or("?"), content);

    // The head of a stream, then the rest of it whole.
    auto stream = UserFile::Stream::open(path, content.size());
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->size(), content.size());
    EXPECT_EQ(stream->readHead(3).value_or("?"), "abc");
    EXPECT_EQ(stream->readAll().value_or("?"), content.mid(3));

    // The descriptor handed over reads on from where the stream was, with
    // blocking reads, and is no longer the stream's to close.
    stream = UserFile::Stream::open(path, content.size());
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->readHead(1).value_or("?"), "a");
    const int fd = stream->release();
    ASSERT_GE(fd, 0);
    stream.reset();
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    char next = 0;
    EXPECT_EQ(::read(fd, &next, 1), 1);
    EXPECT_EQ(next, 'b');
    EXPECT_EQ(::close(fd), 0);
}

// A stream knows the file it reads by what it is: another name of it, a
// hard link, has its identity; a name where nothing is has none.
TEST(UserFile, IdentityOfAnOpenFile) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString hard = dir.filePath(QStringLiteral("hard"));
    ASSERT_TRUE(fixture::writeFile(a, "same"));
    ASSERT_TRUE(fixture::writeFile(dir.filePath(QStringLiteral("b")), "same"));
    ASSERT_EQ(::link(native(a).constData(), native(hard).constData()), 0);
    const auto stream = UserFile::Stream::open(a, 10);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->identity(), UserFile::identify(hard));
    EXPECT_NE(stream->identity(), UserFile::identify(dir.filePath(QStringLiteral("b"))));
    EXPECT_FALSE(UserFile::identify(dir.filePath(QStringLiteral("missing"))));
}
