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
    // Stop 3 gets 220, 210 and 200 in columns 1 to 3. The index into fixture::Record's columns is
    // the ticket number itself, unlike hy3::Record, where column 1 has index 0.
    std::vector<fixture::Record> r(3);
    for (int k = 1; k <= 3; ++k) {
        r[k - 1].name = QByteArray("Stop ") + QByteArray::number(k);
        r[k - 1].ticket = static_cast<qint16>(k);
        for (int i = 1; i <= k; ++i)
            r[k - 1].columns[i] = static_cast<qint16>(200 + 10 * (k - i));
    }
    return r;
}

// Each test has its own temporary folder, which QTemporaryDir removes with the fixture, so file
// names may repeat from test to test.
class ReviewCli : public ::testing::Test {
protected:
    // Returns the full path, which the tests both pass to the tool and expect back in its output.
    // A failed write is recorded but does not stop the test, as gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeAll(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

// lint exits with 0 even when it has warnings, with 1 when the file does not load and with 2 for
// wrong usage, so a script has to read the output to learn of findings.
TEST_F(ReviewCli, LintExitCodesAndOutput) {
    const QString sound = write("sound.hy3", fixture::fareBytes(soundRoute()));
    const ToolRun clean = hy3tool({"lint", sound});
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_TRUE(clean.out.isEmpty()) << clean.out.toStdString();

    auto records = soundRoute();
    // Five digits do not fit a cell of four, and the last four are what shows: 2345.
    records[1].columns[1] = 12345;
    // No finding in the plain run below; the value 4 is reported only once --sound-column names
    // column 45.
    records[2].columns[45] = 4;
    const QString wide = write("wide.hy3", fixture::fareBytes(records));
    const ToolRun warned = hy3tool({"lint", wide});
    EXPECT_EQ(warned.exitCode, 0);
    // The whole output is compared, so one finding more than this would fail the test.
    EXPECT_EQ(warned.out, (wide + ": stop 2 \"Stop 2\", column 1: warning: fare 12345 does not "
                                  "fit the 4 digits of a cell: it shows as 2345\n")
                              .toUtf8());

    // For people rather than scripts, in Japanese; the JSON's kinds stay.
    const ToolRun ja = hy3tool({"lint", wide, "--lang", "ja"});
    EXPECT_EQ(ja.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(ja.out),
              wide +
                  QStringLiteral(": 停留所2「Stop 2」、列1: 警告: 運賃 12345 は枠の 4 桁に入らず、"
                                 "2345 と表示されます\n"));
    // An unknown language is a usage error, though the file itself is good.
    EXPECT_EQ(hy3tool({"lint", wide, "--lang", "fr"}).exitCode, 2);

    // Options are given on both sides of the file name, and both are taken. The JSON has one
    // finding more than the text above because the sound column is now checked.
    const ToolRun json = hy3tool({"lint", "--sound-column", "45", wide, "--json"});
    EXPECT_EQ(json.exitCode, 0);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(json.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    EXPECT_EQ(root["stops"].toInt(), 3);
    EXPECT_EQ(root["warnings"].toInt(), 2);
    const QJsonArray findings = root["findings"].toArray();
    // Must stop the test when the size is wrong, because QJsonArray::at needs a valid index.
    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(findings.at(1).toObject()["kind"].toString(), "sound-value");
    EXPECT_EQ(findings.at(1).toObject()["stop"].toInt(), 3);

    // A file that does not load: 1 and the reason; usage errors: 2.
    const QString cut = write("cut.hy3", fixture::fareBytes(soundRoute()).chopped(1));
    // One byte too few, one too many, no file and a folder in place of a file all have to end
    // alike: exit code 1, nothing on standard output, and a reason that starts with the program
    // and the path.
    const QString trailing = write("trailing.hy3", fixture::fareBytes(soundRoute()) + "x");
    for (const QString& bad : {cut, trailing, dir.filePath("missing.hy3"), dir.path()}) {
        const ToolRun r = hy3tool({"lint", bad});
        EXPECT_EQ(r.exitCode, 1) << bad.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(("hy3tool: " + bad + ": ").toUtf8())) << r.err.toStdString();
    }
    EXPECT_TRUE(hy3tool({"lint", trailing}).err.contains("1 bytes follow the last record"));
    // No file, a column number below 1, an option without its value, and an unknown option.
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
    // The last name is given its length, 7, because the constructor would otherwise stop at the
    // zero byte and leave only "Nul".
    const QByteArray names[] = {QByteArray("\x1b[31mRed"), QByteArray("\x1b]0;pw\x07Ti"),
                                QByteArray("Two\nLines"), QByteArray("Back\r\bDel\x7f"),
                                QByteArray("Nul\0End", 7)};
    auto records = soundRoute();
    // The added stops 4 and 5 are copies of stop 3 with its ticket and fares. The ticket number
    // stays level and never falls, so the names alone give findings: five stops, five lines.
    records.resize(5, records.back());
    for (size_t k = 0; k < 5; ++k)
        records[k].name = names[k];
    const QString route = write("odd.hy3", fixture::fareBytes(records));
    const QString clean = write("clean.hy3", fixture::fareBytes(soundRoute()));
    const struct {
        const char* name;
        QString program;
        QStringList args;
        // A negative number leaves the lines uncounted.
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
        // diff exits with 1 here because the routes differ, so all that is asked is that the
        // program ran to its end.
        ASSERT_GE(run.exitCode, 0);
        for (const QByteArray& out : {run.out, run.err})
            for (const char c : out) {
                // char may be signed. Without the cast the bytes of UTF-8 text, 0x80 and above,
                // would be negative and count as control characters.
                const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
                EXPECT_TRUE(!control || c == '\n' || c == '\t')
                    << "byte " << int(c) << " in " << out.toStdString();
            }
        const QString out = QString::fromUtf8(run.out);
        // A control character's picture lies at U+2400 plus its code, so ESC, 0x1B, becomes
        // U+241B; DEL has its own at U+2421.
        EXPECT_TRUE(out.contains(QStringLiteral("␛[31mRed"))) << run.out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("␛]0;pw␇Ti")));
        EXPECT_TRUE(out.contains(QStringLiteral("Back␍␈Del␡")));
        EXPECT_TRUE(out.contains(QStringLiteral("Nul␀End")));
        if (r.lines >= 0) {
            EXPECT_EQ(run.out.count('\n'), r.lines) << run.out.toStdString();
        }
    }
    const QString lint = QString::fromUtf8(hy3tool({"lint", route}).out);
    // A raw line break in a name would split its finding, and the first or second part would lack
    // this text.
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

// diff exits with 0 for equal routes, 1 for different ones and 2 when it cannot compare. A damaged
// file is therefore 2 here but 1 in lint, where 1 is not needed for a result.
TEST_F(ReviewCli, DiffEqualChangedAndCsv) {
    const QString a = write("a.hy3", fixture::fareBytes(soundRoute()));
    const QString same = write("same.hy3", fixture::fareBytes(soundRoute()));
    const ToolRun equal = hy3tool({"diff", a, same});
    EXPECT_EQ(equal.exitCode, 0);
    EXPECT_TRUE(equal.out.isEmpty());
    // Equal files give no CSV header either, so empty output means no change in both forms.
    EXPECT_TRUE(hy3tool({"diff", "--csv", a, same}).out.isEmpty());

    auto records = soundRoute();
    // Stop 3 under ticket 2 was 200 + 10 × (3 - 2) = 210.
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

// Four stops in three fare zones (two stops, then one each); `byZone`
// numbers the tickets by zone, else stop k issues ticket k. The fare from
// zone i to zone j is 150 + 50 (j - i): the same for every passenger either way.
std::vector<fixture::Record> zoneRoute(bool byZone) {
    // By zone the four tickets are 1, 1, 2, 3; by stop they are 1, 2, 3, 4.
    const int zone[] = {0, 0, 1, 2};
    std::vector<fixture::Record> r(4);
    for (int k = 0; k < 4; ++k) {
        r[k].name = QByteArray("Stop ") + QByteArray::number(k + 1);
        r[k].ticket = static_cast<qint16>(byZone ? zone[k] + 1 : k + 1);
        // Only earlier stops have a fare to stop k. By zone, stops 1 and 2 share ticket 1 and
        // write the same cell twice, with the same value because they share the zone: stop 4 gets
        // 150 + 50 × 2 = 250 both times, then 200 under ticket 2.
        for (int b = 0; b < k; ++b)
            r[k].columns[static_cast<size_t>(r[b].ticket)] =
                static_cast<qint16>(150 + 50 * (zone[k] - zone[b]));
    }
    return r;
}

TEST_F(ReviewCli, DiffFaresComparesWhatPassengersPay) {
    const QString zones = write("zones.hy3", fixture::fareBytes(zoneRoute(true)));
    const QString stops = write("stops.hy3", fixture::fareBytes(zoneRoute(false)));
    // The columns differ throughout; the passengers' fares do not.
    EXPECT_EQ(hy3tool({"diff", zones, stops}).exitCode, 1);
    // With --fares each pair of stops is looked up through the ticket issued at the boarding stop,
    // so a different numbering alone is no change.
    const ToolRun same = hy3tool({"diff", "--fares", zones, stops});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_TRUE(same.out.isEmpty()) << same.out.toStdString();

    auto records = zoneRoute(false);
    records[3].columns[2] = 260; // stop 2 to stop 4
    // Comes after the fare is set, since erasing moves stop 4 from index 3 to index 2. The stop
    // keeps its ticket 4 but is now the third, hence "stop 3 (old 4)" below.
    records.erase(records.begin() + 2);
    const QString changed = write("changed.hy3", fixture::fareBytes(records));
    const ToolRun diff = hy3tool({"diff", zones, changed, "--fares"});
    EXPECT_EQ(diff.exitCode, 1);
    EXPECT_EQ(diff.out, QStringLiteral("old stop 3 \"Stop 3\": removed\n"
                                       "from stop 2 \"Stop 2\" to stop 3 (old 4) \"Stop 4\": "
                                       "250 → 260\n")
                            .toUtf8());
    // A removed stop has only its old number and name, in the to_a and to fields. The fare row
    // gives the pair's numbers in both files: 2 and 4 in the old, 2 and 3 in the new.
    const ToolRun csv = hy3tool({"diff", "--fares", "--csv", zones, changed});
    EXPECT_EQ(csv.out, "change,from_a,to_a,from_b,to_b,from,to,old,new\n"
                       "removed,,3,,,,Stop 3,,\n"
                       "fare,2,4,2,3,Stop 2,Stop 4,250,260\n");
}

// The ending of the -o name picks the form: .csv and .pdf are taken, .txt is a usage error.
TEST_F(ReviewCli, TableWritesTheTriangleAsCsvOrPdf) {
    const QString route = write("7.hy3", fixture::fareBytes(zoneRoute(true)));
    const ToolRun csv = hy3tool({"table", route, "-o", dir.filePath("7.csv")});
    EXPECT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    // Rows are where passengers get off, columns where they get on, and each heading is the ticket
    // number and the name. Only cells below the diagonal are filled.
    EXPECT_EQ(readAll(dir.filePath("7.csv")),
              QStringLiteral("降車＼乗車,1 Stop 1,1 Stop 2,2 Stop 3,3 Stop 4\n"
                             "1 Stop 1,,,,\n"
                             "1 Stop 2,150,,,\n"
                             "2 Stop 3,200,200,,\n"
                             "3 Stop 4,250,250,200,\n")
                  .toUtf8());
    // Swaps the two sides, which shows in the order of the two words in the corner cell.
    EXPECT_EQ(hy3tool({"table", route, "--boarding-down", "-o", dir.filePath("7b.csv")}).exitCode,
              0);
    EXPECT_TRUE(readAll(dir.filePath("7b.csv")).startsWith(QStringLiteral("乗車＼降車").toUtf8()));

    const ToolRun pdf = hy3tool({"table", route, "-o", dir.filePath("7.pdf"), "--a3"});
    EXPECT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    EXPECT_EQ(pdf.out, (dir.filePath("7.pdf") + ": 4 stops, 1 page (A3)\n").toUtf8());
    EXPECT_TRUE(readAll(dir.filePath("7.pdf")).startsWith("%PDF"));

    // A single stop makes no pair to put in a table. The command line is right, so the exit code
    // is 1 and not 2.
    std::vector<fixture::Record> one(1);
    const QString single = write("1.hy3", fixture::fareBytes(one));
    const ToolRun tooSmall = hy3tool({"table", single, "-o", dir.filePath("1.csv")});
    EXPECT_EQ(tooSmall.exitCode, 1);
    EXPECT_TRUE(tooSmall.err.contains("two stops")) << tooSmall.err.toStdString();
    for (const QStringList& args : {QStringList{"table", route},
                                    {"table", route, "-o", dir.filePath("7.txt")},
                                    {"table", route, "-o", dir.filePath("7.csv"), "--a5"}})
        EXPECT_EQ(hy3tool(args).exitCode, 2) << args.join(' ').toStdString();
}

TEST_F(ReviewCli, AFifoIsRefusedWithoutWaitingForAWriter) {
    const QString fifo = dir.filePath("route.hy3");
    // Opening a FIFO for reading normally waits until some process opens it for writing, and none
    // does here.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QStringList& args : {QStringList{"lint", fifo},
                                    {"diff", fifo, fifo},
                                    {"check", fifo},
                                    {"dump", fifo},
                                    {"table", fifo, "-o", dir.filePath("t.csv")}}) {
        const ToolRun r = hy3tool(args);
        // The refusal has no common code, since diff uses 2 where lint uses 1, so the test asks
        // only for a failure that is not the -1 of a hung run.
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString(); // -1: it hung
        EXPECT_NE(r.exitCode, -1) << args.join(' ').toStdString();
        EXPECT_TRUE(
            QString::fromUtf8(r.err).contains(QStringLiteral("通常のファイルではありません")))
            << r.err.toStdString();
    }
}

} // namespace
