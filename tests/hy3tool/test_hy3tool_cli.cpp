// hy3tool as users run it, and the demo routes it builds.
#include "companion/Cp932.h"
#include "companion/TextB.h"
#include "fare/DataIo.h"

#include "support/ToolRun.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

class Hy3ToolCli : public ::testing::Test {
protected:
    QString at(const QString& name) const { return dir.filePath(name); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir dir;
};

TEST_F(Hy3ToolCli, DemoRoutesRoundTripByteForByte) {
    for (const auto& [route, count] : {std::pair<QString, QByteArray>{"1", "12"}, {"25", "25"}}) {
        SCOPED_TRACE(route.toStdString());
        const QString src = QStringLiteral(DEMO_SRC "/") + route + ".csv";
        const ToolRun built = hy3tool({"build", src, "-o", at(route + ".hy3")});
        ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
        const QByteArray first = readAll(at(route + ".hy3"));
        EXPECT_EQ(first, readAll(QStringLiteral(DEMO_BUILT "/") + route + ".hy3"));

        const ToolRun dumped = hy3tool({"dump", at(route + ".hy3")});
        ASSERT_EQ(dumped.exitCode, 0) << dumped.err.toStdString();
        EXPECT_TRUE(dumped.err.isEmpty()) << dumped.err.toStdString();
        ASSERT_TRUE(writeAll(at("dumped.csv"), dumped.out));
        ASSERT_EQ(hy3tool({"build", "-o", at("again.hy3"), at("dumped.csv")}).exitCode, 0);
        EXPECT_EQ(readAll(at("again.hy3")), first);

        const ToolRun checked = hy3tool({"check", at("again.hy3")});
        EXPECT_EQ(checked.exitCode, 0);
        EXPECT_TRUE(checked.out.endsWith(": " + count + " records\n")) << checked.out.toStdString();
    }
}

TEST_F(Hy3ToolCli, BadInputLeavesNoFileAndSaysWhere) {
    const struct {
        const char* what;
        QByteArray csv;
        const char* expected;
    } cases[] = {
        {"value out of range", "name,ticket,1\nA,1,70000\n", "line 2, column 3"},
        {"broken quote", "name,ticket\n\"A\"x,1\n", "line 2, column 1"},
        {"no code page 932 form", "name\n\xE2\x82\xAC\xF0\x9F\x9A\x8C\n", "line 2, column 1"},
        {"control character", "name\nA\x1b[31m\n",
         "line 2, column 1 (name): the name holds the control character U+001B (␛)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeAll(at("in.csv"), c.csv));
        const ToolRun r = hy3tool({"build", at("in.csv"), "-o", at("out.hy3")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.expected)) << r.err.toStdString();
        EXPECT_EQ(files(), QStringList{"in.csv"}); // no output, no temporary left behind
    }
    // A failed build leaves an existing output as it was.
    ASSERT_TRUE(writeAll(at("out.hy3"), "old"));
    EXPECT_EQ(hy3tool({"build", at("in.csv"), "-o", at("out.hy3")}).exitCode, 1);
    EXPECT_EQ(readAll(at("out.hy3")), "old");
    // An output folder that does not exist.
    ASSERT_TRUE(writeAll(at("in.csv"), "name\nA\n"));
    EXPECT_EQ(hy3tool({"build", at("in.csv"), "-o", at("none/out.hy3")}).exitCode, 1);

    // Damaged fare files: dump and check name the byte offset and print nothing else.
    ASSERT_TRUE(writeAll(at("bad.hy3"), QByteArray("\x01\x00\x05\x00"
                                                   "ab",
                                                   6)));
    for (const char* command : {"dump", "check"}) {
        const ToolRun r = hy3tool({command, at("bad.hy3")});
        EXPECT_EQ(r.exitCode, 1) << command;
        EXPECT_TRUE(r.out.isEmpty()) << command;
        EXPECT_TRUE(r.err.contains("byte offset 2: record 1")) << r.err.toStdString();
    }
    // A file far larger than any fare file is read no further than one can be,
    // and what follows its last record is counted to the file's real end.
    {
        QFile big(at("big.hy3"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64(1) << 30));
    }
    for (const char* command : {"dump", "check", "lint"}) {
        const ToolRun r = hy3tool({command, at("big.hy3")});
        EXPECT_EQ(r.exitCode, 1) << command;
        EXPECT_TRUE(r.err.contains("byte offset 2: 1073741822 bytes follow the last record"))
            << command << ": " << r.err.toStdString();
    }
    QFile::remove(at("big.hy3"));
    EXPECT_EQ(hy3tool({"check", at("missing.hy3")}).exitCode, 1);
    EXPECT_EQ(hy3tool({"dump", dir.path()}).exitCode, 1);
    EXPECT_EQ(hy3tool({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(hy3tool({"build", at("in.csv")}).exitCode, 2);
}

TEST_F(Hy3ToolCli, DumpWarnsAboutDoubledCodes) {
    // One record whose name is NEC's copy of an IBM extension character.
    QByteArray file("\x01\x00\x02\x00\xED\x40", 6);
    file += QByteArray(302, '\0');
    ASSERT_TRUE(writeAll(at("nec.hy3"), file));
    const ToolRun r = hy3tool({"dump", at("nec.hy3")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("warning: record 1")) << r.err.toStdString();
}

// What the demo folder promises: fare data the program loads, and
// announcement files in code page 932 with CR LF, three fields a line.
TEST(DemoData, RoutesAndAnnouncements) {
    StopTable t;
    const LoadResult one = LoadFareData(t, QStringLiteral(DEMO_BUILT), "1", 1);
    ASSERT_EQ(one.outcome, LoadOutcome::Loaded) << one.description.toStdString();
    EXPECT_EQ(one.recordCount, 12);

    const LoadResult r25 = LoadFareData(t, QStringLiteral(DEMO_BUILT), "25", 1);
    ASSERT_EQ(r25.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(r25.recordCount, 25);
    int longNames = 0;
    std::set<int> soundValues;
    for (int k = 1; k <= 25; ++k) {
        longNames += LenB_ASCII(t[k].Name) >= 18;
        soundValues.insert(t[k].column(45));
        if (k > 1) { // the fare from the first stop rises along the route
            EXPECT_GT(t[k].column(1), t[k - 1].column(1)) << k;
        }
    }
    EXPECT_GE(longNames, 1);
    EXPECT_TRUE(soundValues.count(1) && soundValues.count(2) && soundValues.count(3));

    for (const char* name : {"1tp.csv", "25tp.csv"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = readAll(QStringLiteral(DEMO_BUILT "/") + name);
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_TRUE(Cp932::decode(bytes));
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        const auto lines = bytes.chopped(1).split('\n');
        for (const QByteArray& line : lines) {
            ASSERT_TRUE(line.endsWith('\r')) << line.toStdString();
            // Text (quoted when it holds a comma), step flag, sound flag.
            const QByteArray l = line.trimmed();
            const qsizetype flags = l.lastIndexOf(',', l.lastIndexOf(',') - 1);
            const QByteArray text = l.left(flags);
            EXPECT_EQ(text.startsWith('"'), text.contains(',')) << line.toStdString();
            const auto f = l.mid(flags + 1).split(',');
            ASSERT_EQ(f.size(), 2);
            bool ok1 = false, ok2 = false;
            f[0].toShort(&ok1);
            f[1].toShort(&ok2);
            EXPECT_TRUE(ok1 && ok2) << line.toStdString();
        }
    }
}

} // namespace
