/*
 * Checks how a route's .hy3 file becomes a StopTable, from the outcome of a load down to the place
 * of single columns. The fixture loads a four-stop route 7 and keeps a copy of the table in
 * before; its load() then writes a test's bytes as route 12 and loads them over that table.
 * sameTable shows that a refused load changed nothing, holdsRoute that an accepted one replaced
 * the whole table. The last two tests use no files: they call ParseFareData on bytes in memory and
 * SetStopData on single fields.
 */
#include "fare/DataIo.h"
#include "fare/StopTable.h"
#include "support/FareFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

using fixture::fareBytes;
using fixture::route;

// Compares every field of every entry.
::testing::AssertionResult sameTable(const StopTable& a, const StopTable& b) {
    // Entries count from 1 up to and including kMaxEntries; index 0 throws RidError.
    for (int k = 1; k <= StopTable::kMaxEntries; ++k) {
        const auto &x = a[k], &y = b[k];
        if (x.Name != y.Name || x.TicketNumber != y.TicketNumber || x.Columns != y.Columns)
            return ::testing::AssertionFailure() << "entries " << k << " differ";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult holdsRoute(const StopTable& t, int n) {
    for (int k = 1; k <= StopTable::kMaxEntries; ++k) {
        const auto& e = t[k];
        // Past entry n a default record is expected, so holdsRoute(t, 3) also demands that entry 4
        // has an empty name, ticket 0 and zero columns. Leftovers of a longer route fail here.
        const auto want = k <= n ? fixture::numbered(k) : fixture::Record{};
        if (e.Name != QString::fromLatin1(want.name) || e.TicketNumber != want.ticket)
            return ::testing::AssertionFailure() << "entry " << k << " name/ticket";
        // The fixture's array is indexed by the same column number, so its slot 0 is not compared.
        for (int c = 1; c <= 150; ++c)
            if (e.column(c) != want.columns[static_cast<size_t>(c)])
                return ::testing::AssertionFailure() << "entry " << k << " column " << c;
    }
    return ::testing::AssertionSuccess();
}

// Gives each test its own folder and a table that already holds a route. A load that fails must be
// compared with before, not with an empty table, or a table cleared by mistake would pass.
class LoadFareDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a table
        // that was not loaded.
        ASSERT_TRUE(dir.isValid());
        // Every case starts from a loaded route, so that a change shows.
        ASSERT_TRUE(fixture::writeFile(path("7.hy3"), fareBytes(route(4))));
        ASSERT_EQ(LoadFareData(table, dir.path(), "7", 1).outcome, LoadOutcome::Loaded);
        *before = table;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Loads over the table as it stands, so several calls in one test build on each other. The
    // write is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    LoadResult load(const QByteArray& bytes, int section) {
        EXPECT_TRUE(fixture::writeFile(path("12.hy3"), bytes));
        return LoadFareData(table, dir.path(), "12", section);
    }

    QTemporaryDir dir;
    StopTable table;
    std::unique_ptr<StopTable> before = std::make_unique<StopTable>();
};

// A section loads when it is below the count: with three records, 0 to 2 pass and 3 does not.
// Count 0 gives Empty whatever the section is, and 301 is the largest count accepted, one entry
// for each place in the table.
TEST_F(LoadFareDataTest, OutcomesByCountAndSection) {
    const QByteArray three = fareBytes(route(3));
    // Writes a count that need not match the records behind it: twoCount(301, 3) announces 301 and
    // stores three.
    auto twoCount = [](int count, int records) { return fareBytes(count, route(records)); };
    struct Case {
        const char* what;
        QByteArray bytes;
        int section;
        LoadOutcome outcome;
        // Compared just for Loaded; the 0 in the other rows has no effect.
        int count;
    } cases[] = {
        {"section 0", three, 0, LoadOutcome::Loaded, 3},
        {"section 1", three, 1, LoadOutcome::Loaded, 3},
        {"section N-1", three, 2, LoadOutcome::Loaded, 3},
        {"section N", three, 3, LoadOutcome::SectionBeyondData, 0},
        {"section 300", three, 300, LoadOutcome::SectionBeyondData, 0},
        {"section 999", three, 999, LoadOutcome::SectionBeyondData, 0},
        {"count 2, section 1", twoCount(2, 2), 1, LoadOutcome::Loaded, 2},
        {"count 2, section 2", twoCount(2, 2), 2, LoadOutcome::SectionBeyondData, 0},
        {"count 0", twoCount(0, 0), 1, LoadOutcome::Empty, 0},
        {"count 0, any section", twoCount(0, 0), 999, LoadOutcome::Empty, 0},
        {"count 0 with records after it", twoCount(0, 2), 1, LoadOutcome::Empty, 0},
        // A negative count is below every section: the section test answers first.
        {"count -1", twoCount(-1, 1), 1, LoadOutcome::SectionBeyondData, 0},
        {"count -1, section 0", twoCount(-1, 1), 0, LoadOutcome::SectionBeyondData, 0},
        {"count 301", twoCount(301, 301), 300, LoadOutcome::Loaded, 301},
        {"count 302", twoCount(302, 302), 1, LoadOutcome::Failed, 0},
        {"count 32767", twoCount(32767, 302), 1, LoadOutcome::Failed, 0},
        {"count 301, three records", twoCount(301, 3), 1, LoadOutcome::Failed, 0},
        {"empty file", QByteArray(), 1, LoadOutcome::Failed, 0},
        {"one byte", QByteArray(1, '\3'), 1, LoadOutcome::Failed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A Loaded case has replaced the table, so it is put back first. Otherwise the next
        // refused case would be compared with the wrong route.
        table = *before;
        const LoadResult r = load(c.bytes, c.section);
        EXPECT_EQ(r.outcome, c.outcome);
        if (r.outcome == LoadOutcome::Loaded) {
            EXPECT_EQ(r.recordCount, c.count);
            // The starting route has four stops, so a case that loads three also shows that entry
            // 4 was emptied.
            EXPECT_TRUE(holdsRoute(table, c.count));
        } else {
            EXPECT_TRUE(sameTable(table, *before));
        }
        // A description belongs to Failed alone: Empty and SectionBeyondData must leave it empty,
        // just like Loaded.
        EXPECT_EQ(r.description.isEmpty(), r.outcome != LoadOutcome::Failed)
            << r.description.toStdString();
    }
}

// Three records with 6-byte names make 2 + 3 × 310 = 932 bytes, so the cuts run from 0 to 931.
// They include clean record ends such as 312, where one whole record is left but the count still
// says three.
TEST_F(LoadFareDataTest, FileCutAtEveryByteFailsAndChangesNothing) {
    const QByteArray whole = fareBytes(route(3));
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        const LoadResult r = load(whole.left(cut), 1);
        ASSERT_EQ(r.outcome, LoadOutcome::Failed) << "cut at " << cut;
        ASSERT_FALSE(r.description.isEmpty());
        ASSERT_TRUE(sameTable(table, *before)) << "cut at " << cut;
    }
    // The uncut bytes load, which shows that the failures above came from the cuts.
    EXPECT_EQ(load(whole, 1).outcome, LoadOutcome::Loaded);
}

TEST_F(LoadFareDataTest, DamagedNamesAndTrailingBytes) {
    auto withName = [](QByteArray name) {
        auto r = route(2);
        // Vector index 1 is the second record, which lands in table entry 2.
        r[1].name = name;
        return r;
    };
    // A name length that runs past the end of the file.
    QByteArray longName = fareBytes(route(2));
    // Offsets 2 and 3 hold the first name's length, right after the 2-byte count. Read low byte
    // first, FF 7F is 32767, far more than the file holds.
    longName[2] = '\xFF';
    longName[3] = '\x7F';
    EXPECT_EQ(load(longName, 1).outcome, LoadOutcome::Failed);
    EXPECT_TRUE(sameTable(table, *before));

    // Bytes that are no code page 932 text still load; each bad byte shows as U+FFFD.
    ASSERT_EQ(load(fareBytes(withName(QByteArray("a\x80\x82", 3))), 1).outcome,
              LoadOutcome::Loaded);
    // The a survives, 80 stands for no character, and 82 is a lead byte with nothing after it, so
    // the three bytes become three characters.
    EXPECT_EQ(table[2].Name, QString::fromUtf8("a\uFFFD\uFFFD"));
    // Column 150 is the record's last field. That it matches shows that the fields behind the
    // damaged name are still read from their right places.
    EXPECT_EQ(table[2].column(150), fixture::numbered(2).columns[150]);

    // Bytes after the last record are ignored.
    ASSERT_EQ(load(fareBytes(route(2)) + "junk", 1).outcome, LoadOutcome::Loaded);
    EXPECT_TRUE(holdsRoute(table, 2));
}

// Uses values that differ from their neighbours and reach both ends of the 16-bit range, so a
// field read one place off or without its sign shows.
TEST_F(LoadFareDataTest, FieldsLandWhereTheRecordKeepsThem) {
    fixture::Record a;
    a.name = QByteArray("\x93\x8C\x8B\x9E\x89\x77\x91\x4F\x5C", 9); // 東京駅前 and a backslash
    a.ticket = -2;
    a.columns[1] = -1;
    a.columns[40] = 32767;
    a.columns[45] = 3;
    a.columns[150] = -32768;
    fixture::Record empty; // a 0-byte name: a 304-byte record
    empty.ticket = 9;
    const QByteArray bytes = fareBytes({a, empty});
    // A record is 304 bytes plus its name: 2 for the name's length, 2 for the ticket number and
    // 150 × 2 for the columns. With a 9-byte name and an empty one the file has 619 bytes.
    ASSERT_EQ(bytes.size(), 2 + 304 + 9 + 304);
    ASSERT_EQ(load(bytes, 1).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(table[1].Name, QString::fromUtf8("東京駅前\\"));
    EXPECT_EQ(table[1].TicketNumber, -2);
    EXPECT_EQ(table[1].column(1), -1);
    EXPECT_EQ(table[1].column(2), 0);
    EXPECT_EQ(table[1].column(40), 32767);
    EXPECT_EQ(table[1].column(45), 3);
    EXPECT_EQ(table[1].column(150), -32768);
    EXPECT_EQ(table[2].Name, QString());
    EXPECT_EQ(table[2].TicketNumber, 9);
    // SetUp's route had filled entry 3, so the zero shows it was cleared.
    EXPECT_EQ(table[3].TicketNumber, 0);
}

TEST_F(LoadFareDataTest, ShorterRouteAfterLongerLeavesTheRestEmpty) {
    auto longer = route(20);
    // Each name gains 12 bytes, six double-byte characters.
    for (auto& r : longer) // longer names, so that a reused name must shrink
        r.name = QByteArray("\x93\x8C\x8B\x9E\x89\x77\x91\x4F\x96\x6B\x8C\xFB") + r.name;
    ASSERT_EQ(load(fareBytes(longer), 1).outcome, LoadOutcome::Loaded);
    ASSERT_EQ(table[3].Name, QString::fromUtf8("東京駅前北口Stop 3"));
    ASSERT_EQ(load(fareBytes(route(5)), 1).outcome, LoadOutcome::Loaded);
    EXPECT_TRUE(holdsRoute(table, 5)); // entries 6..301: empty names, all zero
}

// NotFound is kept for a missing file in an existing folder. Every other obstacle here is Failed,
// with a text that names the cause, and none of them may touch the table.
TEST_F(LoadFareDataTest, MissingFileFolderAndDirectory) {
    // Missing file, existing folder.
    EXPECT_EQ(LoadFareData(table, dir.path(), "99", 1).outcome, LoadOutcome::NotFound);
    // Missing folder.
    const LoadResult noFolder = LoadFareData(table, path("nowhere"), "7", 1);
    EXPECT_EQ(noFolder.outcome, LoadOutcome::Failed);
    EXPECT_TRUE(noFolder.description.contains("nowhere")) << noFolder.description.toStdString();
    // The cause in the user's language, not the C library's English.
    EXPECT_TRUE(noFolder.description.endsWith(
        QStringLiteral("を開けません: ファイルまたはフォルダーが見つかりません")))
        << noFolder.description.toStdString();
    // A folder whose path runs through a file.
    const LoadResult throughFile = LoadFareData(table, path("7.hy3"), "7", 1);
    EXPECT_EQ(throughFile.outcome, LoadOutcome::Failed);
    EXPECT_TRUE(throughFile.description.endsWith(
        QStringLiteral("途中のフォルダーがフォルダーではありません")))
        << throughFile.description.toStdString();
    // A directory where the file should be: root can open it, but not read it as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("12.hy3"));
    const LoadResult folder = LoadFareData(table, dir.path(), "12", 1);
    EXPECT_EQ(folder.outcome, LoadOutcome::Failed);
    EXPECT_TRUE(folder.description.endsWith(QStringLiteral("ファイルではなくフォルダーです")))
        << folder.description.toStdString();
    // A FIFO would block open() until a writer came, /dev/zero never ends.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("13.hy3")).constData(), 0600), 0);
    // The link is followed, so what counts is the device behind it and not the link itself.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("14.hy3")));
    // This local route hides the fixture's function of the same name inside the loop.
    for (const char* route : {"13", "14"}) {
        const LoadResult r = LoadFareData(table, dir.path(), route, 1);
        EXPECT_EQ(r.outcome, LoadOutcome::Failed) << route;
        EXPECT_TRUE(r.description.endsWith(QStringLiteral("は読み込めるファイルではありません")))
            << r.description.toStdString();
    }
    EXPECT_TRUE(sameTable(table, *before));
    // The existence test never creates the file.
    EXPECT_FALSE(QFile::exists(path("99.hy3")));
}

TEST_F(LoadFareDataTest, FolderTextsAndRouteNumbers) {
    ASSERT_TRUE(fixture::writeFile(path("12.hy3"), fareBytes(route(3))));
    ASSERT_TRUE(fixture::writeFile(path("0.hy3"), fareBytes(route(2))));
    // The folder text works with and without its final slash.
    for (const QString& folder : {dir.path(), dir.path() + "/"}) {
        StopTable t;
        const LoadResult r = LoadFareData(t, folder, "12", 1);
        EXPECT_EQ(r.outcome, LoadOutcome::Loaded) << folder.toStdString();
        EXPECT_EQ(r.recordCount, 3);
    }
    // An empty folder text resolves against the current directory.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    StopTable t;
    const LoadResult r = LoadFareData(t, QString(), "0", 1);
    // Put back before the checks, so that later tests do not run inside a temporary folder that is
    // about to be removed.
    QDir::setCurrent(cwd);
    EXPECT_EQ(r.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(r.recordCount, 2);

    // An empty folder gets no slash, since "/12.hy3" would point to the root directory.
    EXPECT_EQ(FareDataPath("", "12"), "12.hy3");
    EXPECT_EQ(FareDataPath("data", "12"), "data/12.hy3");
    EXPECT_EQ(FareDataPath("data/", "12"), "data/12.hy3");
}

TEST(ParseFareData, StrictNamesNameTheRecordAndOffset) {
    auto r = route(2);
    r[1].name = QByteArray("ab\x82", 3);
    const QByteArray bytes = fareBytes(r);
    StopTable t;
    const QByteArray other = fareBytes(route(3));
    // Fills the table with three stops first, so that even one entry stored before the refusal
    // would show.
    ParseFareData(other.constData(), other.size(), t);
    try {
        // The fourth argument asks for strict names: a lone 82, which a normal load turns into
        // U+FFFD, now throws.
        ParseFareData(bytes.constData(), bytes.size(), t, true);
        FAIL() << "accepted a cut double-byte character";
    } catch (const RidError& e) {
        EXPECT_TRUE(holdsRoute(t, 3)); // nothing stored from the refused file
        // Record 2's name starts after the count, record 1 (306 bytes with "Stop 1") and its
        // length.
        const qsizetype nameAt = 2 + 304 + 6 + 2;
        // nameAt is 314. The letters a and b take 314 and 315, so the cut character sits at 316,
        // and the message must give that number.
        EXPECT_TRUE(e.description().contains(QString::number(nameAt + 2)))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().startsWith(QString::fromUtf8("2件目")));
    }
    qsizetype end = 0;
    const QByteArray good = fareBytes(route(2)) + "xy";
    // end receives the offset just behind the last record, which lets a caller notice the two
    // extra bytes even though they are no error.
    EXPECT_EQ(ParseFareData(good.constData(), good.size(), t, true, &end), 2);
    EXPECT_EQ(end, good.size() - 2);
}

// SetStopData counts the name as column 1 and the ticket number as column 2, so data column c is
// its column c + 2: 3 reaches column(1) and 152 reaches column(150).
TEST(StopTable, SetStopDataColumnsAndLimits) {
    auto t = std::make_unique<StopTable>();
    SetStopData(*t, 1, 1, QStringLiteral("駅前"));
    SetStopData(*t, 1, 2, qint16(7));
    SetStopData(*t, 1, 3, qint16(-1));
    // Text is converted to a number for a numeric column, and a leading space does no harm.
    SetStopData(*t, 301, 152, QStringLiteral(" 32767"));
    SetStopData(*t, 2, 1, qint16(42)); // a number stored as a name becomes its text
    EXPECT_EQ((*t)[1].Name, QString::fromUtf8("駅前"));
    EXPECT_EQ((*t)[1].TicketNumber, 7);
    EXPECT_EQ((*t)[1].column(1), -1);
    EXPECT_EQ((*t)[301].column(150), 32767);
    EXPECT_EQ((*t)[2].Name, "42");

    // Each pair breaks one limit: entries run from 1 to 301, columns from 1 to 152. The check
    // applies to numbers and texts alike.
    const struct { int entry, column; } bad[] = {{0, 1}, {302, 1}, {-1, 2}, {1, 0}, {1, 153}};
    for (const auto& b : bad) {
        EXPECT_THROW(SetStopData(*t, b.entry, b.column, qint16(1)), RidError)
            << b.entry << "," << b.column;
        EXPECT_THROW(SetStopData(*t, b.entry, b.column, QStringLiteral("1")), RidError);
    }
    // 32768 is one more than a 16-bit column can hold; it is refused instead of wrapping to
    // -32768.
    EXPECT_THROW(SetStopData(*t, 1, 3, QStringLiteral("32768")), RidError);
    EXPECT_THROW(SetStopData(*t, 1, 3, QStringLiteral("x")), RidError);
    EXPECT_THROW((*t)[0], RidError);
    EXPECT_THROW((*t)[1].column(0), RidError);
    EXPECT_THROW((*t)[1].column(151), RidError);

    ClearStopData(*t);
    EXPECT_EQ((*t)[1].Name, QString());
    EXPECT_EQ((*t)[1].TicketNumber, 0);
    EXPECT_EQ((*t)[301].column(150), 0);
}

} // namespace
