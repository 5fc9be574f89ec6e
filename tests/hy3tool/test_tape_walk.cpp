// The walk of a route's announcements: the presses as the control panel's own
// logic runs them, and the faults a preparer makes in a file written by hand,
// each found at its stop; hy3tool lint finds the same beside the route.
#include "TapeWalk.h"

#include "support/FareFile.h"
#include "support/ToolRun.h"

#include <QTemporaryDir>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A route of four stops, A駅 B町 C台 D橋.
QByteArray fourStops() {
    // Values not set here keep the record's defaults; the only numbers given are the tickets, 1 to
    // 4.
    std::vector<fixture::Record> r(4);
    const char* names[] = {"A駅", "B町", "C台", "D橋"};
    for (int k = 0; k < 4; ++k) {
        // The result of encode is dereferenced unchecked, so a name put in the list must be one
        // that code page 932 can hold.
        r[static_cast<size_t>(k)].name = *Cp932::encode(QString::fromUtf8(names[k]));
        r[static_cast<size_t>(k)].ticket = static_cast<qint16>(k + 1);
    }
    return fixture::fareBytes(r);
}

// gtest builds a new fixture for each test, so each starts with its own folder holding 4.hy3 and
// no announcements file.
class TapeWalk : public ::testing::Test {
protected:
    void SetUp() override {
        fare = dir.filePath(QStringLiteral("4.hy3"));
        // A fatal failure here keeps the test body from running against a route that was not
        // written.
        ASSERT_TRUE(writeAll(fare, fourStops()));
    }
    // Writes the tape as 4tp.csv beside the route and walks the two. Each call overwrites the file
    // of the call before, which lets one test try many tapes in turn.
    review::Walk walk(const char* tape, const std::map<QString, QString>& english = {}) {
        const QString path = dir.filePath(QStringLiteral("4tp.csv"));
        // EXPECT and not ASSERT, since the fatal form cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(writeAll(path, QByteArray(tape)));
        return review::WalkTape(fare, path, english);
    }
    // "kind@stop" for each finding, in order.
    static std::vector<std::string> kinds(const review::Walk& w) {
        std::vector<std::string> out;
        for (const review::Finding& f : w.findings)
            out.push_back(f.kind.toStdString() + "@" + std::to_string(f.stop));
        return out;
    }
    QTemporaryDir dir;
    QString fare;
};

// The first number is 1 where the press steps the display on: three such entries take it from stop
// 1 to stop 4. The second number comes back in the sixth column of a formatted press, a 0 there as
// "-".
const char kGood[] = "ご乗車ありがとうございます。,0,1\r\n"
                     "次は、B町です。,1,2\r\n"
                     "The next stop is B Town.,0,0\r\n"
                     "次は、C台です。,1,2\r\n"
                     "まもなく、C台です。,0,0\r\n"
                     "次は、終点、D橋です。,1,2\r\n"
                     "ご乗車ありがとうございました。,0,3\r\n";

} // namespace

TEST_F(TapeWalk, EveryPressAsThePanelRunsIt) {
    // The map goes from the route's own stop name to its English one.
    const review::Walk w = walk(kGood, {{QStringLiteral("B町"), QStringLiteral("B Town")}});
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    EXPECT_EQ(w.stops, (QStringList{"A駅", "B町", "C台", "D橋"}));
    std::vector<std::string> lines;
    for (const review::WalkPress& p : w.presses)
        lines.push_back(review::FormatWalkPress(w, p, QStringLiteral("…")).toStdString());
    // Entry 3 has a 0 for its step, so its row still shows stop 2; entry 4 has a 1 and its row
    // moves on to stop 3.
    const std::vector<std::string> expected = {
        "1\t1\t-\t1\tA駅\t1\t…",    "2\t2\tstep\t2\tB町\t2\t…", "3\t3\t-\t2\tB町\t-\t…",
        "4\t4\tstep\t3\tC台\t2\t…", "5\t5\t-\t3\tC台\t-\t…",    "6\t6\tstep\t4\tD橋\t2\t…",
        "7\t7\t-\t4\tD橋\t3\t…",
    };
    EXPECT_EQ(lines, expected);
    // One count for each stop, of times shown and not of presses: C台 is announced by presses 4 and
    // 5 but counts once. A駅 counts too, though no press steps to it, as the display starts there.
    EXPECT_EQ(w.shown, (std::vector<int>{1, 1, 1, 1}));
    // The streamed part is evaluated only when the check fails, that is when there is a first
    // finding for front() to return.
    EXPECT_TRUE(w.findings.empty()) << kinds(w).front();
}

TEST_F(TapeWalk, HandMadeFaultsAreFoundAtTheirStop) {
    // In the first case the display goes 2, 2, 3 while the entries name stops 2, 3, 4. Presses 2
    // and 3 are therefore wrong at stops 2 and 3, and stop 4 is left over. In the copied-line case
    // it goes 2, 3, 4, so only the second B町 is at a wrong stop.
    const struct {
        const char* what;
        const char* tape;
        std::vector<std::string> found;
    } cases[] = {
        {"a step forgotten: each later 次は while the stop before shows, D橋 never shown",
         "次は、B町です。,1,2\r\n次は、C台です。,0,2\r\n次は、D橋です。,1,2\r\n",
         {"tape-other-stop@2", "tape-other-stop@3", "tape-never-shown@4"}},
        {"one step too many: past the last stop",
         "次は、B町です。,1,2\r\n次は、C台です。,1,2\r\n次は、D橋です。,1,2\r\n"
         "ありがとうございました。,1,3\r\n",
         {"tape-step-past-last@4"}},
        {"a line copied: 次は B町 twice, the second steps to C台",
         "次は、B町です。,1,2\r\n次は、B町です。,1,2\r\n次は、D橋です。,1,2\r\n",
         {"tape-shown-twice@2", "tape-other-stop@3"}},
        {"a stop the route has not",
         "次は、B町です。,1,2\r\n次は、X丁目です。,1,2\r\n次は、D橋です。,1,2\r\n",
         {"tape-no-stop@3"}},
        {"English entries go unchecked without English names", kGood, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No English names are passed, which is what the last case relies on.
        const review::Walk w = walk(c.tape);
        ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
        EXPECT_EQ(kinds(w), c.found);
        // The editor shows each in Japanese: no English word in that text.
        for (const review::Finding& f : w.findings) {
            EXPECT_FALSE(f.messageJa.isEmpty()) << f.kind.toStdString();
            // Two Latin letters in a row count as a word; a single one must pass, because stop
            // names such as A駅 have one.
            EXPECT_FALSE(f.messageJa.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))))
                << f.messageJa.toStdString();
        }
    }
    // The English entry checked by its name: a step on it shows C台 while it
    // names B町.
    QByteArray tape(kGood);
    // The extra step puts everything after it one stop ahead: entry 3 names B町 at stop 3, entries
    // 4 and 5 name C台 at stop 4, and the step of entry 6 has no stop left to go to.
    tape.replace("The next stop is B Town.,0,0", "The next stop is B Town.,1,0");
    const review::Walk w =
        walk(tape.constData(), {{QStringLiteral("B町"), QStringLiteral("B Town")}});
    EXPECT_EQ(kinds(w), (std::vector<std::string>{"tape-other-stop@3", "tape-other-stop@4",
                                                  "tape-other-stop@4", "tape-step-past-last@4"}));
}

TEST_F(TapeWalk, FilesThatDoNotLoadAreSaidAndNotWalked) {
    // The line has two fields where the tapes that load have three.
    EXPECT_TRUE(walk("次は、B町です。,1\r\n").error.contains(QStringLiteral("does not load")));
    EXPECT_TRUE(walk("").error.contains(QStringLiteral("the file is empty")));
    EXPECT_FALSE(review::WalkTape(dir.filePath(QStringLiteral("none.hy3")),
                                  dir.filePath(QStringLiteral("4tp.csv")))
                     .error.isEmpty());
}

TEST_F(TapeWalk, LintWalksTheFileBesideTheRoute) {
    // Run before the second file exists, to show that the route alone already ends with exit code
    // 0.
    const ToolRun before = hy3tool({"lint", fare});
    EXPECT_EQ(before.exitCode, 0);
    // The command line names only the route, so lint has to find 4tp.csv by itself from the name
    // 4.hy3.
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("4tp.csv")),
                         "次は、B町です。,1,2\r\n次は、C台です。,0,2\r\n次は、D橋です。,1,2\r\n"));
    const ToolRun r = hy3tool({"lint", fare});
    // The findings are warnings and leave the exit code at 0.
    EXPECT_EQ(r.exitCode, 0);
    const QString tape = dir.filePath(QStringLiteral("4tp.csv"));
    // The fare file's own findings (its fares are all 0) come first.
    const QString out = QString::fromUtf8(r.out);
    // The comparison runs from the first line about the tape to the end of the output, so one
    // finding more, or another order, fails it.
    EXPECT_EQ(out.mid(out.indexOf(tape + QStringLiteral(": "))),
              tape +
                  QStringLiteral(": stop 2 \"B町\": warning: press 2 (entry 2) announces C台 "
                                 "(stop 3), while the display shows this stop\n") +
                  tape +
                  QStringLiteral(": stop 3 \"C台\": warning: press 3 (entry 3) announces D橋 "
                                 "(stop 4), while the display shows this stop\n") +
                  tape +
                  QStringLiteral(": stop 4 \"D橋\": warning: no press of 送り shows this stop: "
                                 "no entry steps the display to it\n"));
    // One that does not load is said too.
    ASSERT_TRUE(writeAll(tape, "次は、B町です。,1\r\n"));
    EXPECT_TRUE(hy3tool({"lint", fare}).out.contains("does not load")) << r.out.toStdString();
}
