// hy3tool announce and import-gtfs --announcements as users run them: the two
// ways give the same file, and nothing a user has is lost on the way.
#include "support/ToolRun.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so each test starts with an empty folder
// of its own, and QTemporaryDir deletes it when the fixture goes. That is what lets the tests
// compare the folder's whole listing with a literal list.
class AnnounceCli : public ::testing::Test {
protected:
    QString at(const QString& name) const { return dir.filePath(name); }
    // Hidden files are listed too, so a temporary file left behind under a dot name would show up
    // in the comparison. entryList sorts by name unless told otherwise, hence the literal lists
    // below are in alphabetical order.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir dir;
};

const QString kFeed = QStringLiteral(DEMO_SRC "/gtfs");
const QString kRoute7 = QStringLiteral(DEMO_BUILT "/7.hy3");
const QString kWords7 = QStringLiteral(DEMO_BUILT "/7-words.txt");

} // namespace

TEST_F(AnnounceCli, AnnounceAndTheImportMakeTheSameFile) {
    const ToolRun made = hy3tool(
        {"announce", kRoute7, "-o", at("7tp.csv"), "--words", kWords7, "--via", "星見ヶ原"});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // The 22 are 11 in Japanese and 11 in English; the run without a words file below reports just
    // the 11 for the same 10 stops.
    EXPECT_EQ(made.out.toStdString(), at("7tp.csv").toStdString() +
                                          ": 22 announcements for 10 stops, 11 of them in "
                                          "English\n");
    // The build made demo route 7's file in the import's own run.
    EXPECT_EQ(readAll(at("7tp.csv")), readAll(QStringLiteral(DEMO_BUILT "/7tp.csv")));

    // Without a words file beside it: no English, and why.
    const ToolRun bare = hy3tool({"announce", kRoute7, "-o", at("8tp.csv")});
    ASSERT_EQ(bare.exitCode, 0) << bare.err.toStdString();
    EXPECT_TRUE(bare.out.endsWith("11 announcements for 10 stops, none in English (" +
                                  QFile::encodeName(at("8-words.txt")) + " is not there)\n"))
        << bare.out.toStdString();
}

TEST_F(AnnounceCli, AFileThatIsThereIsReplacedOnlyWithForce) {
    const QByteArray mine = "次は、私の停留所です。,1,2\r\n";
    ASSERT_TRUE(writeAll(at("7tp.csv"), mine));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), at("null-tp.csv")));
    // QFileInfo::exists follows links, so a check made with it would call this name free. The tool
    // must refuse it like the other two.
    ASSERT_TRUE(QFile::link(at("nowhere"), at("dangling-tp.csv")));
    for (const char* name : {"7tp.csv", "null-tp.csv", "dangling-tp.csv"}) {
        SCOPED_TRACE(name);
        const ToolRun r = hy3tool({"announce", kRoute7, "-o", at(name)});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(": is there already (a hand-written announcement file would "
                                   "be lost); --force replaces it"))
            << r.err.toStdString();
    }
    EXPECT_EQ(readAll(at("7tp.csv")), mine);
    // Writing through the dangling link would have created its target.
    EXPECT_FALSE(QFileInfo::exists(at("nowhere")));

    const ToolRun forced = hy3tool({"announce", kRoute7, "-o", at("7tp.csv"), "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_NE(readAll(at("7tp.csv")), mine);
    // Not even --force writes over the route's own files.
    for (const QString& input : {kRoute7, kWords7}) {
        // These files come from the build and other tests read them too, so damage would spread
        // beyond this test. The message alone does not show that a file was left as it was, hence
        // the comparison of bytes.
        const QByteArray before = readAll(input);
        const ToolRun r =
            hy3tool({"announce", kRoute7, "-o", input, "--words", kWords7, "--force"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("which it would destroy")) << r.err.toStdString();
        EXPECT_EQ(readAll(input), before);
    }
}

TEST_F(AnnounceCli, BadInputIsSaidAndWritesNothing) {
    ASSERT_TRUE(writeAll(at("t.txt"), "# mine\nnext,1,2,次は、{stp}です。\n"));
    // The length is given because a plain C string would end at the first NUL and leave the file
    // empty.
    ASSERT_TRUE(writeAll(at("one.hy3"), QByteArray("\x00\x00", 2)));
    const struct {
        const char* what;
        QStringList args;
        int exitCode;
        QByteArray said;
    } cases[] = {
        {"unknown placeholder",
         {"announce", kRoute7, "-o", at("out.csv"), "--template", at("t.txt")},
         1,
         QFile::encodeName(at("t.txt")) + ": line 2: there is no placeholder {stp}"},
        {"missing template",
         {"announce", kRoute7, "-o", at("out.csv"), "--template", at("none.txt")},
         1,
         QFile::encodeName(at("none.txt")) + ": "},
        {"a route without stops", {"announce", at("one.hy3"), "-o", at("out.csv")}, 1, "one.hy3"},
        {"no output", {"announce", kRoute7}, 2, "usage:"},
        {"--via without --announcements",
         {"import-gtfs", kFeed, "--trip", "R7-0800", "-o", at("7.hy3"), "--via", "x"},
         2,
         "usage:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = hy3tool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        // The folder is not emptied between cases, so an out.csv or 7.hy3 written by one case
        // fails it and those after it.
        EXPECT_EQ(files(), (QStringList{"one.hy3", "t.txt"}));
    }
}

TEST_F(AnnounceCli, TheImportChecksTheAnnouncementFileBeforeWritingAny) {
    const QByteArray mine = "次は、私の停留所です。,1,2\r\n";
    ASSERT_TRUE(writeAll(at("7tp.csv"), mine));
    const ToolRun kept = hy3tool({"import-gtfs", kFeed, "--trip", "R7-0800", "-o", at("7.hy3"),
                                  "--words", at("7-words.txt"), "--announcements", at("7tp.csv")});
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_TRUE(kept.err.contains("--force replaces it")) << kept.err.toStdString();
    // The route and words files are named in the same command, yet neither may appear.
    EXPECT_EQ(files(), QStringList{"7tp.csv"});
    EXPECT_EQ(readAll(at("7tp.csv")), mine);

    // The path is spelled in two ways and the file does not exist yet, so neither comparing the
    // strings nor looking up an existing file would find the clash. --force does not lift this
    // refusal.
    const ToolRun twice = hy3tool({"import-gtfs", kFeed, "--trip", "R7-0800", "-o", at("7.hy3"),
                                   "--announcements", dir.path() + "/./7.hy3", "--force"});
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_TRUE(twice.err.contains("are the same file")) << twice.err.toStdString();
    EXPECT_EQ(files(), QStringList{"7tp.csv"});

    const ToolRun made =
        hy3tool({"import-gtfs", kFeed, "--trip", "R7-0800", "-o", at("7.hy3"), "--words",
                 at("7-words.txt"), "--announcements", at("7tp.csv"), "--force", "--no-english"});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(
        made.out.endsWith(QFile::encodeName(at("7tp.csv")) + ": 11 announcements for 10 stops\n"))
        << made.out.toStdString();
    // The English names are kept in the words file all the same.
    EXPECT_TRUE(readAll(at("7-words.txt")).contains("市役所前,しやくしょまえ,City Hall\n"));
}
