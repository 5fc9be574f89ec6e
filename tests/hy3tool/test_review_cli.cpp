// hy3tool lint and diff as users run them: exit codes, output forms, and
// files that are damaged or not files at all.
#include "support/FareFile.h"

#include "support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Three stops, each issuing its own ticket number, fares 200, 210, ... under
// the tickets issued so far.
std::vector<fixture::Record> soundRoute() {
    std::vector<fixture::Record> r(3);
    for (int k = 1; k <= 3; ++k) {
        r[k - 1].name = QByteArray("Stop ") + QByteArray::number(k);
        r[k - 1].ticket = static_cast<qint16>(k);
        for (int i = 1; i <= k; ++i)
            r[k - 1].columns[i] = static_cast<qint16>(200 + 10 * (k - i));
    }
    return r;
}

class ReviewCli : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeAll(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(ReviewCli, LintExitCodesAndOutput) {
    const QString sound = write("sound.hy3", fixture::fareBytes(soundRoute()));
    const ToolRun clean = hy3tool({"lint", sound});
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_TRUE(clean.out.isEmpty()) << clean.out.toStdString();

    auto records = soundRoute();
    records[1].columns[1] = 12345;
    records[2].columns[45] = 4;
    const QString wide = write("wide.hy3", fixture::fareBytes(records));
    const ToolRun warned = hy3tool({"lint", wide});
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_EQ(warned.out, (wide + ": stop 2 \"Stop 2\", column 1: warning: fare 12345 does not "
                                  "fit the 4 digits of a cell: it shows as 2345\n")
                              .toUtf8());

    const ToolRun json = hy3tool({"lint", "--sound-column", "45", wide, "--json"});
    EXPECT_EQ(json.exitCode, 0);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(json.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    EXPECT_EQ(root["stops"].toInt(), 3);
    EXPECT_EQ(root["warnings"].toInt(), 2);
    const QJsonArray findings = root["findings"].toArray();
    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(findings.at(1).toObject()["kind"].toString(), "sound-value");
    EXPECT_EQ(findings.at(1).toObject()["stop"].toInt(), 3);

    // A file that does not load: 1 and the reason; usage errors: 2.
    const QString cut = write("cut.hy3", fixture::fareBytes(soundRoute()).chopped(1));
    const QString trailing = write("trailing.hy3", fixture::fareBytes(soundRoute()) + "x");
    for (const QString& bad : {cut, trailing, dir.filePath("missing.hy3"), dir.path()}) {
        const ToolRun r = hy3tool({"lint", bad});
        EXPECT_EQ(r.exitCode, 1) << bad.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(("hy3tool: " + bad + ": ").toUtf8())) << r.err.toStdString();
    }
    EXPECT_TRUE(hy3tool({"lint", trailing}).err.contains("1 bytes follow the last record"));
    for (const QStringList& args : {QStringList{"lint"},
                                    {"lint", sound, "--sound-column", "0"},
                                    {"lint", sound, "--sound-column"},
                                    {"lint", sound, "--frob"}})
        EXPECT_EQ(hy3tool(args).exitCode, 2) << args.join(' ').toStdString();
}

// Names that would drive a terminal: colour, the window's title, line breaks,
// a carriage return, backspace, DEL, NUL. Every tool prints each as its
// picture, every finding stays on its line, and lint names it.
TEST_F(ReviewCli, ControlCharactersInNamesNeverReachTheTerminal) {
    const QByteArray names[] = {QByteArray("\x1b[31mRed"), QByteArray("\x1b]0;pw\x07Ti"),
                                QByteArray("Two\nLines"), QByteArray("Back\r\bDel\x7f"),
                                QByteArray("Nul\0End", 7)};
    auto records = soundRoute();
    records.resize(5, records.back());
    for (size_t k = 0; k < 5; ++k)
        records[k].name = names[k];
    const QString route = write("odd.hy3", fixture::fareBytes(records));
    const QString clean = write("clean.hy3", fixture::fareBytes(soundRoute()));
    const struct {
        const char* name;
        QString program;
        QStringList args;
        int lines; // of standard output
    } runs[] = {
        {"lint", QStringLiteral(HY3TOOL), {"lint", route}, 5},
        {"diff", QStringLiteral(HY3TOOL), {"diff", clean, route}, -1},
        // CSV keeps a line break inside the quoted name: the header, five
        // records and the one break.
        {"dump", QStringLiteral(HY3TOOL), {"dump", route}, 7},
        {"rid860-speak --names", QStringLiteral(RID860_SPEAK), {"--names", route}, 5},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        const ToolRun run = runTool(r.program, r.args);
        ASSERT_GE(run.exitCode, 0);
        for (const QByteArray& out : {run.out, run.err})
            for (const char c : out) {
                const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
                EXPECT_TRUE(!control || c == '\n' || c == '\t')
                    << "byte " << int(c) << " in " << out.toStdString();
            }
        const QString out = QString::fromUtf8(run.out);
        EXPECT_TRUE(out.contains(QStringLiteral("␛[31mRed"))) << run.out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("␛]0;pw␇Ti")));
        EXPECT_TRUE(out.contains(QStringLiteral("Back␍␈Del␡")));
        EXPECT_TRUE(out.contains(QStringLiteral("Nul␀End")));
        if (r.lines >= 0) {
            EXPECT_EQ(run.out.count('\n'), r.lines) << run.out.toStdString();
        }
    }
    const QString lint = QString::fromUtf8(hy3tool({"lint", route}).out);
    for (const QString& line : lint.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(
            line.contains(QStringLiteral(": warning: the name holds the control characters")))
            << line.toStdString();
    EXPECT_TRUE(lint.contains(QStringLiteral("stop 3 \"Two␊Lines\"")));

    // A file name that would drive the terminal is shown the same way.
    const ToolRun missing = hy3tool({"check", dir.filePath("\x1b[2Jgone.hy3")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.contains('\x1b')) << missing.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(missing.err).contains(QStringLiteral("␛[2Jgone.hy3")));
}

TEST_F(ReviewCli, DiffEqualChangedAndCsv) {
    const QString a = write("a.hy3", fixture::fareBytes(soundRoute()));
    const QString same = write("same.hy3", fixture::fareBytes(soundRoute()));
    const ToolRun equal = hy3tool({"diff", a, same});
    EXPECT_EQ(equal.exitCode, 0);
    EXPECT_TRUE(equal.out.isEmpty());
    EXPECT_TRUE(hy3tool({"diff", "--csv", a, same}).out.isEmpty());

    auto records = soundRoute();
    records[2].columns[2] = 250;
    const QString b = write("b.hy3", fixture::fareBytes(records));
    const ToolRun changed = hy3tool({"diff", a, b});
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_EQ(changed.out,
              QStringLiteral("stop 3 \"Stop 3\", ticket column 2: 210 → 250\n").toUtf8());
    const ToolRun csv = hy3tool({"diff", a, b, "--csv"});
    EXPECT_EQ(csv.exitCode, 1);
    EXPECT_EQ(csv.out, "change,stop_a,stop_b,name,column,old,new\nfare,3,3,Stop 3,2,210,250\n");

    const QString cut = write("cut.hy3", fixture::fareBytes(records).chopped(3));
    const ToolRun bad = hy3tool({"diff", a, cut});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("byte offset")) << bad.err.toStdString();
    EXPECT_EQ(hy3tool({"diff", a}).exitCode, 2);
    EXPECT_EQ(hy3tool({"diff", a, b, same}).exitCode, 2);
}

TEST_F(ReviewCli, AFifoIsRefusedWithoutWaitingForAWriter) {
    const QString fifo = dir.filePath("route.hy3");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QStringList& args :
         {QStringList{"lint", fifo}, {"diff", fifo, fifo}, {"check", fifo}, {"dump", fifo}}) {
        const ToolRun r = hy3tool(args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString(); // -1: it hung
        EXPECT_NE(r.exitCode, -1) << args.join(' ').toStdString();
        EXPECT_TRUE(
            QString::fromUtf8(r.err).contains(QStringLiteral("通常のファイルではありません")))
            << r.err.toStdString();
    }
}

} // namespace
