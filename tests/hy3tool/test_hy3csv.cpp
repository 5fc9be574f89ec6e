/*
 * Runs the CSV reader and the binary fare-file reader and writer on good, bad and endless input.
 * Bytes go through hy3::readCsv or hy3::readHy3, and the text of a thrown hy3::Error is turned
 * into a plain string, so tables of cases can look for a part of the message. Good input is
 * compared as whole vectors of records built by rec. One test closes the circle: records become
 * fare-file bytes, then CSV, then records and bytes again, and both must equal what went in.
 */
#include "Hy3Csv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hy3::Record;

// The line end is part of the result, so a case appends its rows directly: header(3) is
// "name,ticket,1,2,3\n". The heading c is therefore field c + 2 of its line, which is the column
// number the error messages count.
QByteArray header(int columns) {
    QByteArray h = "name,ticket";
    for (int c = 1; c <= columns; ++c)
        h += "," + QByteArray::number(c);
    return h + "\n";
}

// Accepted input gives "(accepted)", which holds none of the expected texts, so a case that should
// have failed shows up as a mismatch. Only hy3::Error is caught; another exception leaves the
// helper and fails the test.
std::string errorOf(const QByteArray& csv) {
    try {
        hy3::readCsv(csv);
    } catch (const hy3::Error& e) {
        return e.what();
    }
    return "(accepted)";
}

std::string hy3ErrorOf(const QByteArray& bytes) {
    try {
        hy3::readHy3(bytes);
    } catch (const hy3::Error& e) {
        return e.what();
    }
    return "(accepted)";
}

// The name ends at its first zero byte, as it comes from a C string. The values fill columns from
// index 0, so the first one listed stands for the CSV heading 1 and index 149 for heading 150.
Record rec(const char* cp932Name, qint16 ticket, std::initializer_list<qint16> cols = {}) {
    Record r;
    r.name = QByteArray(cp932Name);
    r.ticket = ticket;
    size_t i = 0;
    for (qint16 v : cols)
        r.columns[i++] = v;
    return r;
}

// Fields left empty or out read as 0, unquoted values lose the blanks around them, and both ends
// of the 16-bit range are accepted. Quoted names keep their blanks, a doubled quote stands for
// one, and the blank line at the end of a case makes no record.
TEST(Hy3Csv, ReadsValuesQuotesAndShortRows) {
    const struct {
        const char* what;
        QByteArray csv;
        std::vector<Record> want;
    } cases[] = {
        {"header only", header(150), {}},
        {"empty file body, no final line end", "name,ticket,1", {}},
        {"trailing columns left out",
         "name,ticket,1,2,3\nA,3,10\nB,4\n",
         {rec("A", 3, {10}), rec("B", 4)}},
        {"header of name alone", "name\nA\n", {rec("A", 0)}},
        {"empty, blank and signed values",
         "name,ticket,1,2,3,4\r\nA,, 12 ,+5,-32768,32767\r\n\r\n",
         {rec("A", 0, {12, 5, -32768, 32767})}},
        {"quoted names",
         "name,ticket\n\"a,b\",1\n\"say \"\"hi\"\"\",2\n\" spaced \",3\n\"\",4\n",
         {rec("a,b", 1), rec("say \"hi\"", 2), rec(" spaced ", 3), rec("", 4)}},
        {"UTF-8 with BOM",
         "\xEF\xBB\xBFname,ticket\n\xE6\x9D\xB1\xE4\xBA\xAC,1\n",
         {rec("\x93\x8C\x8B\x9E", 1)}},
        {"UTF-8 without BOM",
         "name,ticket\n\xEF\xBD\xB1\xE3\x80\x9C,1\n",
         {rec("\xB1\x81\x60", 1)}}, // half-width ｱ, and 〜 as Windows writes it
        {"code page 932", "name,ticket\n\x93\x8C\x8B\x9E\x5C,1\n", {rec("\x93\x8C\x8B\x9E\\", 1)}},
        {"header in any case, spaced", " Name , TICKET ,1\nA,1,2\n", {rec("A", 1, {2})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Record> got;
        // The streamed errorOf runs only when the assertion has failed: it reads the input a
        // second time to put the reader's message in the report.
        ASSERT_NO_THROW(got = hy3::readCsv(c.csv)) << errorOf(c.csv);
        EXPECT_EQ(got, c.want);
    }
}

// Columns count from 1 with name and ticket included, and the heading follows in parentheses: in
// header(3) + "A,1,2,32768" the bad value is column 4 under heading 2. Lines are those of the
// text, so a quoted name with a break in it takes up two.
TEST(Hy3Csv, BadInputNamesLineAndColumn) {
    QByteArray many = header(1);
    for (int i = 0; i < 302; ++i)
        many += "S,1,1\n";
    // Byte offsets count from 0 at the start of the input, byte order mark included. In the last
    // case the mark and header take 3 + 5 bytes, the first quoted name with its line end 6 more,
    // and four bytes of the second precede the broken one: 8 + 6 + 4 = 18.
    const struct {
        const char* what;
        QByteArray csv;
        const char* expected; // a part of the message
    } cases[] = {
        {"value above 16 bits", header(3) + "A,1,2,32768\n",
         "line 2, column 4 (2): 32768 is outside"},
        {"value below 16 bits", header(3) + "A,1,2,3\nB,-32769\n", "line 3, column 2 (ticket)"},
        {"huge value", header(1) + "A,1,99999999999999999999\n", "line 2, column 3 (1)"},
        {"not a number", header(2) + "A,1,2\nB,1,x\n", "line 3, column 3 (1): \"x\" is not"},
        {"decimal point", header(1) + "A,1,1.5\n", "line 2, column 3 (1)"},
        {"a sign alone", header(1) + "A,1,-\n", "line 2, column 3 (1)"},
        {"no code page 932 form", "name\nok\n\xF0\x9F\x98\x80\n",
         "line 3, column 1 (name): \"\xF0\x9F\x98\x80\" (U+1F600)"},
        {"text after a closing quote", "name,ticket\n\"ab\"c,1\n",
         "line 2, column 1: broken quote"},
        {"quote inside a field", "name,ticket\nA,1\nab\"c,1\n", "line 3, column 1: broken quote"},
        {"quote never closed", "name,ticket\nA,1\n\"abc,1\nB,2\n",
         "line 3, column 1: the quote at character 1 is never closed"},
        {"more fields than the header", "name,ticket,1\nA,1,2,3\n", "line 2, column 4"},
        {"wrong header", "name,tikket,1\n", "line 1, column 2"},
        {"header column out of order", "name,ticket,1,3\n", "line 1, column 4"},
        {"header too long", header(151), "line 1, column 153"},
        {"no header", "", "line 1"},
        {"more than 301 records", many, "line 303: more than 301 records"},
        {"neither UTF-8 nor code page 932", "name\nA\n\x82\xA0\xFF\n", "line 3, byte offset 9"},
        {"broken UTF-8 after a BOM", "\xEF\xBB\xBFname\n\xE6\x9D\n", "line 2, byte offset 8"},
        {"name too long", "name\n" + QByteArray(40000, 'a') + QByteArray(30000, 'b') + "\n",
         "line 2, column 1 (name): the name takes 70000 bytes"},
        {"name longer than any name", "name\nA\n\"" + QByteArray(200000, 'a') + "\"\n",
         "line 3, column 1 (name): the name takes more than 65535 bytes"},
        {"value longer than any value", header(2) + "A,1,2," + QByteArray(300, ' ') + "3\n",
         "line 2, column 4 (2): more than 256 characters"},
        // As the editor refuses it: the display shows nothing for it.
        {"a line break in a quoted name", "name,ticket\nA,1\n\"two\r\nlines\",3\n",
         "line 3, column 1 (name): the name holds the control character U+000D"},
        {"broken UTF-8 in the second of two-line quoted names",
         "\xEF\xBB\xBFname\n\"a\nb\"\n\"c\nd\xE6\x9D\"\n", "line 5, byte offset 18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(errorOf(c.csv).find(c.expected), std::string::npos) << errorOf(c.csv);
    }
}

// Bytes without end, counted as they are read.
class EndlessDevice : public QIODevice {
public:
    // The device opens itself, since a QIODevice must be open before it is read.
    explicit EndlessDevice(QByteArray head, QByteArray repeat)
        : head_(std::move(head)), repeat_(std::move(repeat)) {
        open(QIODevice::ReadOnly);
    }
    // A sequential device has no seeking and no total size to ask for, so the reader has to find
    // its limits while it reads.
    bool isSequential() const override { return true; }
    // Counts what was handed to the caller's buffer, which may be more than the parser has looked
    // at, since QIODevice and its readers may fetch ahead.
    qint64 handed = 0;

protected:
    // Fills the whole buffer and returns max, so the end of input never comes. After head_ the
    // bytes of repeat_ go round: with a head of 5 bytes and "ab", bytes 5, 6 and 7 are a, b, a.
    // repeat_ must not be empty, as its size is the divisor.
    qint64 readData(char* data, qint64 max) override {
        for (qint64 i = 0; i < max; ++i, ++handed)
            data[i] = handed < head_.size() ? head_[handed]
                                            : repeat_[(handed - head_.size()) % repeat_.size()];
        return max;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray head_, repeat_;
};

// The CSV is read as a stream and stops at the first thing a fare file
// cannot hold, having read little more than that: an endless file of zero
// bytes (a sparse file) costs no more than a short one.
TEST(Hy3Csv, EndlessInputStopsAtTheFirstExcess) {
    // With no end to reach, the quote that is never closed is reported for the length of the name,
    // not for the missing quote.
    const struct {
        const char* what;
        QByteArray head, repeat;
        const char* expected;
    } cases[] = {
        {"zero bytes",
         {},
         QByteArray(1, '\0'),
         "line 1, column 1 (name): the name takes more than"},
        {"records", header(1), "A,1,2\n", "line 303: more than 301 records"},
        {"blank lines between records", header(1), "A,1,2\n\r\n\n", "more than 301 records"},
        {"columns", {}, ",", "line 1, column 153: the header has more than 152 columns"},
        {"columns of a record", "name,ticket\n", ",", "line 2, column 3: the row has more"},
        {"a quote never closed", "name\n\"", "a", "line 2, column 1 (name): the name takes"},
        {"a value", header(1) + "A,1,", " ", "line 2, column 3 (1): more than 256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new device for each case, so that handed starts again at 0.
        EndlessDevice in(c.head, c.repeat);
        std::string error = "(accepted)";
        try {
            hy3::readCsv(in);
        } catch (const hy3::Error& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The bound leaves room for reading ahead and for a name of 65535 bytes, which must be
        // read before it can be found too long. A reader that missed its limit would not get here:
        // it would read on without end.
        EXPECT_LT(in.handed, 1024 * 1024);
    }
}

TEST(Hy3File, DamagedFilesNameTheByteOffset) {
    const QByteArray three = hy3::writeHy3({rec("A", 1), rec("BC", 2), rec("", 3)});
    // Two bytes of record count, then for each record a two-byte name length, the name, the ticket
    // and 150 columns of two bytes: 304 bytes plus the name.
    ASSERT_EQ(three.size(), 2 + 305 + 306 + 304);
    // Tries every shorter length, the empty file included. Each must be refused with a message
    // that starts with the offset, which rfind at position 0 checks.
    for (qsizetype cut = 0; cut < three.size(); ++cut) {
        const std::string e = hy3ErrorOf(three.left(cut));
        ASSERT_EQ(e.rfind("byte offset ", 0), 0u) << "cut " << cut << ": " << e;
    }
    EXPECT_EQ(hy3::readHy3(three).size(), 3u);

    QByteArray negative = three, over = three, badName = three;
    // The count is a signed 16-bit number with its low byte first: FF FF is -1, and 2E 01 below is
    // 0x012E.
    negative[0] = '\xFF', negative[1] = '\xFF';
    over[0] = '\x2E', over[1] = '\x01'; // 302
    badName[4] = '\x80';                // the first byte of record 1's name
    // Record 2 starts at 2 + 305 = 307. With one byte of it present its name length cannot be
    // read, so no needed size is given; with 100 bytes the length is known to be 2, and the
    // message can say 306.
    const struct {
        QByteArray bytes;
        const char* expected;
    } cases[] = {
        {negative, "byte offset 0: the record count -1 is negative"},
        {over, "byte offset 0: the record count 302 is above 301"},
        {badName, "byte offset 4: record 1: the name is not code page 932"},
        {three + "x", "byte offset 917: 1 bytes follow the last record"},
        {three.left(2 + 305 + 1), "byte offset 307: record 2: the file ends before"},
        {three.left(2 + 305 + 100), "byte offset 307: record 2 needs 306 bytes, the file has 100"},
    };
    for (const auto& c : cases)
        EXPECT_NE(hy3ErrorOf(c.bytes).find(c.expected), std::string::npos) << hy3ErrorOf(c.bytes);
}

TEST(Hy3File, CsvAndBackGiveTheSameBytes) {
    std::vector<Record> records = {
        rec("\x93\x8C\x8B\x9E\x89\x77", 1, {170, -1, 0, 32767, -32768}),
        rec("a,b \"c\"", 2),
        rec(" leading and trailing ", 3),
        rec("\\\x81\x60\xB1\xDF", 5), // backslash, wave dash, half-width katakana
        rec("", -7),
    };
    // Index 149 is the last column, so a writer or reader that stopped one short would lose this
    // value.
    records[1].columns[149] = 12345;
    const QByteArray file = hy3::writeHy3(records);
    const QByteArray csv = hy3::writeCsv(hy3::readHy3(file));
    EXPECT_TRUE(csv.startsWith(header(150)));
    EXPECT_EQ(hy3::readCsv(csv), records);
    // Compares bytes as well as records, so the name's code page 932 form and the layout have to
    // survive the trip through UTF-8 text too.
    EXPECT_EQ(hy3::writeHy3(hy3::readCsv(csv)), file);

    // A fare file may hold a line break in a name; its CSV quotes it, and
    // build refuses it as the editor does.
    const QByteArray broken = hy3::writeCsv({rec("line\r\nbreak", 4)});
    // The line end in front of the quote shows that the name opens its row, and the raw break
    // stays inside the quotes.
    EXPECT_TRUE(broken.contains("\n\"line\r\nbreak\",4,")) << broken.toStdString();
    EXPECT_THROW(hy3::readCsv(broken), hy3::Error);
}

TEST(Hy3File, DoubledCodesAreNotCanonical) {
    EXPECT_TRUE(hy3::nameIsCanonical("\x93\x8C\x8B\x9E"));
    EXPECT_TRUE(hy3::nameIsCanonical(""));
    // NEC's row 89 copy of an IBM extension character: written back as the IBM code.
    EXPECT_FALSE(hy3::nameIsCanonical("\xED\x40"));
    // 0x82 is the first half of a double-byte character; without its second byte the name does not
    // decode, and so is not canonical.
    EXPECT_FALSE(hy3::nameIsCanonical("\x82"));
}

} // namespace
