#include "companion/UserFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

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

} // namespace
