// The editor's table and its commands, without a window: every edit undone
// and redone gives back the route's bytes, pasted blocks of each shape land
// where a spreadsheet would put them, refused values change nothing.
#include "RouteFiles.h"
#include "RouteModel.h"
#include "RouteWords.h"
#include "companion/AtomicWriter.h"
#include "companion/Cp932.h"
#include "sound/KanaReader.h"
#include "sound/SpeechSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace edit;

namespace {

// Builds a stop with its fares filled in from column 1; columns not given keep the record's
// default. value() throws if the name cannot be held in code page 932, so a mistyped fixture fails
// at once.
hy3::Record stop(const char* utf8, qint16 ticket, std::initializer_list<qint16> fares) {
    hy3::Record r;
    r.name = Cp932::encode(QString::fromUtf8(utf8)).value();
    r.ticket = ticket;
    int i = 0;
    for (qint16 f : fares)
        r.columns[i++] = f;
    return r;
}

// Three stops; the last name is the IBM extension's form of "ⅰ" (0xFA40),
// which a decode and encode would turn into the NEC form: it must survive
// every edit of the other cells untouched.
std::vector<hy3::Record> fixture() {
    std::vector<hy3::Record> v{stop("駅前", 1, {0, 0}), stop("中町", 2, {160, 0}),
                               stop("", 3, {210, 160, 0})};
    // Set as raw bytes, because stop() would encode the character to the other form.
    v[2].name = QByteArray("\xFA\x40", 2);
    // The array counts from 0 and the grid from 1, so index 149 is column 150, the last one.
    v[2].columns[149] = 2; // a sound column
    return v;
}

// A named edit for a fresh model; apply returns whether the model accepted it.
struct Edit {
    const char* what;
    std::function<bool(RouteModel&)> apply;
};

} // namespace

TEST(EditModel, EveryEditUndoneAndRedoneRestoresTheBytes) {
    // Each edit has to be accepted on the fixture and has to alter its bytes, or the checks in the
    // loop fail. insertStop takes the row after which the new stop goes, so -1 puts it at the top
    // and 2 at the end of the three.
    const Edit edits[] = {
        {"fare", [](RouteModel& m) { return m.setCellText(1, gridColumnOf(1), "170"); }},
        {"name", [](RouteModel& m) { return m.setCellText(0, kNameColumn, "駅前広場"); }},
        {"ticket", [](RouteModel& m) { return m.setCellText(2, kTicketColumn, "4"); }},
        {"column 150", [](RouteModel& m) { return m.setCellText(0, gridColumnOf(150), "3"); }},
        {"paste 2x2",
         [](RouteModel& m) { return m.pasteBlock(1, gridColumnOf(1), parseTsv("1\t2\n3\t4\n")); }},
        {"paste adding stops",
         [](RouteModel& m) {
             // Starts on the last of three stops with three rows, so it overwrites one stop and
             // adds two. A single undo must take back both the overwriting and the adding.
             return m.pasteBlock(2, kNameColumn, parseTsv("終点\t5\nx\t6\ny\t7"));
         }},
        {"insert at top", [](RouteModel& m) { return m.insertStop(-1); }},
        {"insert in the middle", [](RouteModel& m) { return m.insertStop(0); }},
        {"insert at the end", [](RouteModel& m) { return m.insertStop(2); }},
        {"remove first", [](RouteModel& m) { return m.removeStop(0); }},
        {"remove last", [](RouteModel& m) { return m.removeStop(2); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        RouteModel m;
        m.reset(fixture());
        // Whole files are compared, so a change that strays into another cell is caught as well.
        const QByteArray before = m.fileBytes();
        ASSERT_TRUE(e.apply(m));
        const QByteArray after = m.fileBytes();
        EXPECT_NE(after, before);
        EXPECT_FALSE(m.undoStack().isClean());
        m.undoStack().undo();
        EXPECT_EQ(m.fileBytes(), before);
        // Undoing the only edit must bring the stack back to its clean state, not just restore the
        // cells.
        EXPECT_TRUE(m.undoStack().isClean());
        m.undoStack().redo();
        EXPECT_EQ(m.fileBytes(), after);
        // What the grid shows follows the records through it all.
        for (int r = 0; r < m.rowCount(); ++r)
            EXPECT_EQ(m.cellText(r, kNameColumn), Cp932::decodeLenient(m.records()[r].name));
    }
}

TEST(EditModel, TheSameValueTypedAgainIsNoStep) {
    RouteModel m;
    m.reset(fixture());
    // The fixture already holds 160 here. The value is accepted, so the call returns true, but
    // nothing is put on the undo stack.
    EXPECT_TRUE(m.setCellText(1, gridColumnOf(1), "160"));
    // The same for a block: name and ticket both match what the first stop has.
    EXPECT_TRUE(m.pasteBlock(0, kNameColumn, parseTsv("駅前\t1")));
    EXPECT_EQ(m.undoStack().count(), 0);
}

TEST(EditModel, PastedBlocksOfEveryShape) {
    struct Case {
        const char* what;
        int row, column;
        const char* text;
        bool accepted;
        int rows;                                             // stops afterwards
        std::vector<std::tuple<int, int, const char*>> cells; // row, grid column, text
    };
    // The first fare column of the grid, to which the right-hand cells in the cases are counted.
    const int f1 = gridColumnOf(1);
    // The cells listed include neighbours that must not move: the one-row paste leaves 160 in the
    // row below. A line end after the last row adds no stop, so "7\\n8\\n9\\n" keeps the route at
    // three, while three names from row 2 make it five. A block starting at column 150 with two
    // cells would need column 151 and is refused whole, leaving column 150 at 0.
    const Case cases[] = {
        {"one cell", 1, f1, "300", true, 3, {{1, f1, "300"}, {1, f1 + 1, "0"}}},
        {"one row", 0, f1, "1\t2\t3", true, 3, {{0, f1, "1"}, {0, f1 + 2, "3"}, {1, f1, "160"}}},
        {"one column",
         0,
         f1,
         "7\n8\n9\n",
         true,
         3,
         {{0, f1, "7"}, {2, f1, "9"}, {2, f1 + 1, "160"}}},
        {"rectangle with CRLF",
         1,
         kNameColumn,
         "北町\t5\t100\r\n南町\t6\t200\r\n",
         true,
         3,
         {{1, kNameColumn, "北町"}, {1, kTicketColumn, "5"}, {2, f1, "200"}}},
        {"ragged rows keep the rest",
         0,
         f1,
         "1\t2\n3",
         true,
         3,
         {{0, f1 + 1, "2"}, {1, f1, "3"}, {1, f1 + 1, "0"}}},
        {"empty cells read as 0", 1, f1, "\t5", true, 3, {{1, f1, "0"}, {1, f1 + 1, "5"}}},
        {"quoted name with a tab-free quote",
         0,
         kNameColumn,
         "\"\"\"駅\"\"前\"\t9",
         true,
         3,
         {{0, kNameColumn, "\"駅\"前"}, {0, kTicketColumn, "9"}}},
        {"below the last stop adds stops",
         2,
         kNameColumn,
         "a\nb\nc",
         true,
         5,
         {{2, kNameColumn, "a"}, {4, kNameColumn, "c"}, {4, kTicketColumn, "0"}}},
        {"right at the end adds a stop",
         3,
         kNameColumn,
         "d\t4",
         true,
         4,
         {{3, kTicketColumn, "4"}}},
        {"up to the last column",
         0,
         gridColumnOf(149),
         "1\t2",
         true,
         3,
         {{0, gridColumnOf(150), "2"}}},
        {"past the last column",
         0,
         gridColumnOf(150),
         "1\t2",
         false,
         3,
         {{0, gridColumnOf(150), "0"}}},
        {"a bad cell refuses the block", 0, f1, "1\t2\n3\tx", false, 3, {{0, f1, "0"}}},
        {"a fare too large refuses it", 0, f1, "40000", false, 3, {{0, f1, "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RouteModel m;
        m.reset(fixture());
        const QByteArray before = m.fileBytes();
        // Set up before the paste so that the signal is not missed.
        QSignalSpy refusals(&m, &RouteModel::refused);
        QString reason;
        const CellBlock block = parseTsv(QString::fromUtf8(c.text));
        EXPECT_EQ(m.pasteBlock(c.row, c.column, block, &reason), c.accepted);
        EXPECT_EQ(m.rowCount(), c.rows);
        for (const auto& [r, col, text] : c.cells)
            EXPECT_EQ(m.cellText(r, col), QString::fromUtf8(text))
                << "row " << r << " column " << col;
        // True when the paste writes the name of the third stop: it starts in the name column, at
        // or above row 2, and reaches beyond it. Two rows from row 1 give 1 + 2 = 3 and do so; one
        // row from row 0 gives 1 and does not.
        const bool namesStop3 =
            c.column == kNameColumn && c.row <= 2 && c.row + static_cast<int>(block.size()) > 2;
        if (!namesStop3) {
            // In all other cases the bytes must be those of the fixture, even when fares in the
            // same row were pasted over.
            EXPECT_EQ(m.records()[2].name, QByteArray("\xFA\x40", 2));
        }
        if (c.accepted) {
            // However many cells it fills or stops it adds, a paste is one undo step.
            EXPECT_EQ(m.undoStack().count(), 1);
            EXPECT_EQ(refusals.count(), 0);
        } else {
            // A refusal is for the whole block: with "1\\t2\\n3\\tx" the good first row must not
            // be left behind.
            EXPECT_EQ(m.fileBytes(), before);
            EXPECT_EQ(m.undoStack().count(), 0);
            // The refusal is signalled once for the block, and the caller gets the reason too.
            EXPECT_EQ(refusals.count(), 1);
            EXPECT_FALSE(reason.isEmpty());
        }
    }
}

TEST(EditModel, PasteAndInsertStopAt301) {
    RouteModel m;
    // With 299 stops the last is row 298. Four rows from there would end at 302 stops and are
    // refused; three end at 301, which is still allowed.
    m.reset(std::vector<hy3::Record>(299));
    EXPECT_FALSE(m.pasteBlock(298, kNameColumn, parseTsv("a\nb\nc\nd")));
    EXPECT_TRUE(m.pasteBlock(298, kNameColumn, parseTsv("a\nb\nc")));
    EXPECT_EQ(m.rowCount(), 301);
    QString reason;
    // Row 300 is now the last, so this asks for a 302nd stop.
    EXPECT_FALSE(m.insertStop(300, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(m.rowCount(), 301);
}

TEST(EditModel, RefusedAndAcceptedValues) {
    struct Case {
        int column;
        const char* text;
        const char* stored; // nullptr: refused
    };
    const int f1 = gridColumnOf(1);
    // Fares cover the signed 16-bit range, tried at both ends and one beyond each. Full-width
    // digits and surrounding blanks are read, and an empty cell is 0. Tickets stop at 40 and may
    // not be negative. A name is refused for a character outside code page 932, such as Hangul or
    // an emoji, and for a tab or line break.
    const Case cases[] = {
        {f1, "32767", "32767"},
        {f1, "-32768", "-32768"},
        {f1, "32768", nullptr},
        {f1, "-32769", nullptr},
        {f1, "99999999999999", nullptr},
        {f1, "１２０", "120"},
        {f1, " 130 ", "130"},
        {f1, "", "0"},
        {f1, "12a", nullptr},
        {f1, "1.5", nullptr},
        {f1, "-", nullptr},
        {kTicketColumn, "40", "40"},
        {kTicketColumn, "41", nullptr},
        {kTicketColumn, "-1", nullptr},
        {kTicketColumn, "x", nullptr},
        {kNameColumn, "♪市役所前", "♪市役所前"},
        {kNameColumn, "한국", nullptr},
        {kNameColumn, "駅🚌前", nullptr},
        {kNameColumn, "駅\t前", nullptr},
        {kNameColumn, "駅\n前", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in column " + std::to_string(c.column));
        RouteModel m;
        m.reset(fixture());
        const QByteArray before = m.fileBytes();
        QSignalSpy refusals(&m, &RouteModel::refused);
        QString reason;
        const bool ok = m.setCellText(0, c.column, QString::fromUtf8(c.text), &reason);
        EXPECT_EQ(ok, c.stored != nullptr);
        if (c.stored) {
            // Compared with the text as the grid shows it, so "１２０" has to come back as "120".
            EXPECT_EQ(m.cellText(0, c.column), QString::fromUtf8(c.stored));
        } else {
            EXPECT_EQ(m.fileBytes(), before);
            EXPECT_EQ(m.undoStack().count(), 0);
            // Fatal, because the next line reads the first refusal and needs it to exist.
            ASSERT_EQ(refusals.count(), 1);
            // The signal's third argument carries the same reason that the caller gets through the
            // pointer.
            EXPECT_EQ(refusals[0][2].toString(), reason);
            EXPECT_FALSE(reason.isEmpty());
        }
    }
}

// A name the editor refuses, hy3tool build refuses from CSV, and the other
// way round: a route typed in one and one built from a spreadsheet hold the
// same kinds of names.
TEST(EditModel, TheEditorAndBuildRefuseTheSameNames) {
    // Besides characters outside code page 932 the list has control characters: escape, delete,
    // U+0085 and a tab. The test asks only that both sides give the same answer, not which one.
    const char* names[] = {"♪市役所前", "駅\x1b[31m前", "駅\x7f", "駅\xc2\x85前",
                           "駅\t前",    "駅🚌前",        "한국",   "A\\B"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        RouteModel m;
        m.reset(fixture());
        const bool editor = m.setCellText(0, kNameColumn, QString::fromUtf8(name));
        // Taken as accepted until readCsv throws. Only hy3::Error counts as a refusal; any other
        // exception leaves the test and fails it.
        bool build = true;
        try {
            // Quoted by the CSV rule, with inner quotes doubled, so that the name reaches the
            // reader as one field whatever it contains.
            QByteArray field = QByteArray(name).replace("\"", "\"\"");
            // The table has no column but the name, so a refusal can only be about the name.
            hy3::readCsv("name\n\"" + field + "\"\n");
        } catch (const hy3::Error&) {
            build = false;
        }
        EXPECT_EQ(editor, build);
    }
}

// A clipboard is read only as far as a route's sheets can use it: a block
// taller, wider or with longer cells than any is refused as it is read,
// with the reason, and one as large as a route's is taken whole.
TEST(EditTsv, ABlockBeyondAnySheetIsRefusedAsItIsRead) {
    // The full width of the grid: name, ticket and 150 columns.
    const QString row152 = QStringList(152, QStringLiteral("120")).join(u'\t');
    QString route;
    for (int i = 0; i < 301; ++i)
        route += row152 + u'\n';
    // Most sizes are tried at the limit and one past it. 303 line ends make 303 rows, but 302 tabs
    // already make 303 cells, as the last cell needs no tab after it. The last text is also one
    // very long cell, yet the reason expected is the total length, so that limit has to be the one
    // reported.
    const struct {
        const char* what;
        QString text;
        const char* refused; // nullptr: read whole
    } cases[] = {
        {"301 stops by 152 columns", route, nullptr},
        {"a fare table of 302 rows and columns",
         QString(QStringList(302, QStringList(302, QStringLiteral("1")).join(u'\t')).join(u'\n')),
         nullptr},
        {"303 rows", QString(303, u'\n'), "行が多すぎます（302行まで）"},
        {"303 columns", QString(302, u'\t'), "列が多すぎます（302列まで）"},
        {"a cell as long as a name", QString(0xFFFF, u'あ'), nullptr},
        {"a cell longer than any name", QString(0x10000, u'あ') + u'\t', "セルの文字が多すぎます"},
        {"a quoted cell longer than any name", u'"' + QString(0x10000, u'あ') + u'"',
         "セルの文字が多すぎます"},
        {"more text than a route holds", QString(20 * 1024 * 1024 + 1, u'1'), "文字が多すぎます"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        // Given limits, the parser returns an optional: empty for a refused text, with the reason
        // in why.
        const auto block = parseTsv(c.text, TsvLimits{}, &why);
        EXPECT_EQ(block.has_value(), c.refused == nullptr) << why.toStdString();
        if (c.refused) {
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.refused))) << why.toStdString();
        }
    }
}

TEST(EditModel, ACopiedBlockPastesBackAsItWas) {
    RouteModel m;
    m.reset(fixture());
    // Quotes inside the name make the copied text depend on quoting in both directions.
    ASSERT_TRUE(m.setCellText(0, kNameColumn, "\"駅前\" 北口"));
    // Both corners are included: rows 0 to 2 give the three rows expected below.
    const CellBlock block = m.copyBlock(0, kNameColumn, 2, gridColumnOf(3));
    ASSERT_EQ(block.size(), 3u);
    EXPECT_EQ(parseTsv(formatTsv(block)), block);
    const QByteArray before = m.fileBytes();
    // The block includes the third stop's name, whose text would encode to other bytes. Pasting a
    // text equal to the one shown must therefore leave the stored bytes alone, or the comparison
    // below fails.
    ASSERT_TRUE(m.pasteBlock(0, kNameColumn, parseTsv(formatTsv(block))));
    EXPECT_EQ(m.fileBytes(), before);
}

TEST(EditModel, CellsInQuotesFromASpreadsheet) {
    // A tab or line break within quotes belongs to the cell, and a doubled quote stands for one.
    // The blank line in the middle is a row of its own with one empty cell.
    const CellBlock b = parseTsv(QStringLiteral("\"a\tb\"\t\"c\nd\"\te\n\n\"x\"\"y\""));
    const CellBlock want{{"a\tb", "c\nd", "e"}, {""}, {"x\"y"}};
    EXPECT_EQ(b, want);
}

TEST(EditFiles, SavedRoutesOpenAgainAsTheyWere) {
    QTemporaryDir dir;
    // The ending of the name chooses the format; the same records go through both.
    for (const char* name : {"r.hy3", "r.csv"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        auto records = fixture();
        records[2].name =
            Cp932::encode(QStringLiteral("終点")).value(); // CSV keeps the canonical form
        // An empty optional means the route was saved; otherwise it holds a value.
        ASSERT_EQ(saveRoute(path, records), std::nullopt);
        QString why;
        const auto back = openRoute(path, &why);
        ASSERT_TRUE(back) << why.toStdString();
        EXPECT_EQ(*back, records);
    }
}

TEST(EditFiles, WhatDoesNotOpenOrSaveSaysWhyAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder.hy3");
    // A folder with a route's ending: the name looks right, but it can be neither read nor
    // replaced as a file.
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString damaged = dir.filePath("damaged.hy3");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the bytes contain zeros, at the first of which a plain C
        // string would end.
        f.write(QByteArray("\x02\x00\x05\x00"
                           "ab",
                           6)); // apart: "\x00ab" would read as one byte, 0xAB
    }
    for (const QString& path : {folder, damaged, dir.filePath("missing.csv")}) {
        SCOPED_TRACE(path.toStdString());
        QString why;
        EXPECT_FALSE(openRoute(path, &why));
        EXPECT_FALSE(why.isEmpty());
    }
    // Saving must report the failure and leave the folder in place.
    EXPECT_NE(saveRoute(folder, fixture()), std::nullopt);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // A route beyond what the format holds is refused before anything is written.
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray old = f.readAll();
    // Closed before the save and opened by name again after it, so that the second read sees
    // whatever file then stands at that path.
    f.close();
    std::vector<hy3::Record> tooLong(1);
    tooLong[0].name = QByteArray(70000, 'a');
    EXPECT_NE(saveRoute(damaged, tooLong), std::nullopt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
}

TEST(EditWords, ACorrectedReadingReplacesTheWordsLineAndKeepsTheRest) {
    struct Case {
        const char* what;
        const char* before;
        const char* word;
        const char* after;
    };
    // The line for the word keeps its place, and a later repeat of the word is dropped. Blanks
    // around a word and full-width letters do not make it another word. A missing line end is
    // supplied before a new line is added. A word with a comma is written with a tab before its
    // reading, so that the comma is not taken as the separator. Fields after the reading are kept.
    const Case cases[] = {
        {"new file", "", "港町", "港町,みなとまち\n"},
        {"added after the rest", "# 路線25\n\n駅前,えきまえ", "港町",
         "# 路線25\n\n駅前,えきまえ\n港町,みなとまち\n"},
        {"replaced in place", "駅前,えきまえ\n港町,こうちょう\n終点,しゅうてん\n", "港町",
         "駅前,えきまえ\n港町,みなとまち\n終点,しゅうてん\n"},
        {"tab form and a repeat", "港町\tこうちょう\n駅前,えきまえ\n 港町 , みなと\n", "港町",
         "港町,みなとまち\n駅前,えきまえ\n"},
        {"the same word in full width", "ＡＢＣ前,えーびーしーまえ\n", "ABC前",
         "ABC前,みなとまち\n"},
        {"a comma in the name", "", "港町,北口", "港町,北口\tみなとまち\n"},
        {"its English name and its own line kept", "港町,こうちょう,Minatomachi,港町へ\n", "港町",
         "港町,みなとまち,Minatomachi,港町へ\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray out = setWordReading(QByteArray(c.before), QString::fromUtf8(c.word),
                                              QStringLiteral("みなとまち"));
        EXPECT_EQ(out.toStdString(), std::string(c.after));
    }
}

// A words file kept on Windows stays in its form: code page 932 and CR LF,
// its other lines untouched; one line code page 932 cannot hold turns the
// file to UTF-8 with its byte-order mark, which the reader tells apart.
TEST(EditWords, AFileKeptOnWindowsKeepsItsForm) {
    const QByteArray windows =
        *Cp932::encode(QStringLiteral("# 路線25\r\n駅前,えきまえ\r\n港町,こうちょう\r\n"));
    // The word is already listed: only its reading changes, and the result must still be code page
    // 932.
    EXPECT_EQ(setWordReading(windows, QStringLiteral("港町"), QStringLiteral("みなとまち")),
              *Cp932::encode(QStringLiteral("# 路線25\r\n駅前,えきまえ\r\n港町,みなとまち\r\n")));
    // A word not yet listed goes to the end, with the CR LF of the other lines.
    EXPECT_EQ(setWordReading(windows, QStringLiteral("終点"), QStringLiteral("しゅうてん")),
              *Cp932::encode(QStringLiteral(
                  "# 路線25\r\n駅前,えきまえ\r\n港町,こうちょう\r\n終点,しゅうてん\r\n")));
    // 鷗 is the character that code page 932 lacks. The whole file changes encoding, not just the
    // new line, while the line ends stay CR LF.
    EXPECT_EQ(setWordReading(windows, QStringLiteral("鷗外前"), QStringLiteral("おうがいまえ")),
              QByteArray("\xEF\xBB\xBF") +
                  QStringLiteral(
                      "# 路線25\r\n駅前,えきまえ\r\n港町,こうちょう\r\n鷗外前,おうがいまえ\r\n")
                      .toUtf8());
}

TEST(EditWords, TheVoiceReadsTheWrittenLineBack) {
    QTemporaryDir dir;
    const QString path = routeWordsPathOf(dir.filePath("25.hy3"));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("25-words.txt"));
    // The editor finds the words file from the route's name, the voice from the name of the
    // announcements file. Both must arrive at the same path, or a corrected reading would never be
    // heard.
    EXPECT_EQ(SpeechSettings::routeWordsPath(dir.filePath("25tp.csv")), path);
    // The name has a comma, so this also tries the tab-separated line on the voice's reader.
    const QByteArray text = setWordReading("# mine\n", QStringLiteral("港町,北口"),
                                           QStringLiteral("ミナトマチキタグチ"));
    ASSERT_EQ(writeFileAtomically(path, text), std::nullopt);
    const KanaReader::Words words = KanaReader::readUserWords(path);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].first, QStringLiteral("港町,北口"));
    // The reading went in as katakana and has to come out as hiragana.
    EXPECT_EQ(words[0].second, QStringLiteral("みなとまちきたぐち"));
}

TEST(EditWords, ReadingsAreKana) {
    // No value means the reading is accepted: either kana, the long-vowel mark and a blank between
    // parts are all allowed.
    for (const char* ok : {"みなとまち", "ミナトマチ", "ちゅーおー", "えき まえ"})
        EXPECT_EQ(checkReading(QString::fromUtf8(ok)), std::nullopt) << ok;
    // A reading that is empty or only blanks is refused, and so is one with a kanji, Latin
    // letters, a digit or a comma, which separates the fields of the words file.
    for (const char* bad : {"", "  ", "港まち", "minato", "みなと,まち", "みなと1"})
        EXPECT_NE(checkReading(QString::fromUtf8(bad)), std::nullopt) << bad;
}
