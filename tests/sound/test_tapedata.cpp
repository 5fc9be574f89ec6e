// The announcement file's rules, case by case, and the words file's lines.
#include "companion/Cp932.h"
#include "sound/TapeData.h"
#include "sound/WordsFile.h"

#include <gtest/gtest.h>

namespace {

// The test literals are UTF-8 in the source; this turns them into the code page 932 bytes the
// parser is given, so its decoding is tested along with its rules. Cases written as bare literals
// skip it and stay UTF-8.
QByteArray sjis(const char* utf8) {
    return Cp932::encodeLenient(QString::fromUtf8(utf8));
}

} // namespace

TEST(TapeData, FileRules) {
    struct Case {
        const char* name;
        QByteArray bytes;
        TapeDataError error;
        // What the parse must return, also on failure: every failing case below leaves this empty,
        // so entries read before the error must not be handed out.
        std::vector<TapeEntry> entries;
    };
    // Its 、 is the Japanese comma and separates nothing: the UTF-8 cases have it outside quotes
    // and still expect one text.
    const QString eki = QStringLiteral("次は、駅前です");
    // The line count sets how many entries there are, while fields are read on across line ends.
    // "a\r\n1\r\n2\r\n" has three lines: the first entry takes all three fields, and the other two
    // find nothing left and stay empty. In "a,1\r\nb,0,0" the missing field is filled from the
    // next line, so "b" is read as a flag and fails. An entry that has begun but runs out of text
    // is PastEnd, and text left over after the last entry is TooManyEntries.
    const Case cases[] = {
        {"plain",
         sjis("次は駅前です,1,2\r\nご乗車ありがとうございます,0,0\r\n"),
         TapeDataError::None,
         {{QStringLiteral("次は駅前です"), 1, 2},
          {QStringLiteral("ご乗車ありがとうございます"), 0, 0}}},
        {"last line without line end", sjis("a,0,3"), TapeDataError::None, {{"a", 0, 3}}},
        {"quoted comma", sjis("\"次は、駅前です\",1,2\r\n"), TapeDataError::None, {{eki, 1, 2}}},
        {"text after closing quote dropped",
         sjis("\"ab\"cd,0,1\r\n"),
         TapeDataError::None,
         {{"ab", 0, 1}}},
        {"leading blanks skipped", sjis("  a,  1,\t 2\r\n"), TapeDataError::None, {{"a", 1, 2}}},
        {"line end separates like a comma",
         sjis("a\r\n1\r\n2\r\n"),
         TapeDataError::None,
         {{"a", 1, 2}, {}, {}}},
        {"LF alone ends a line",
         sjis("a,1,2\nb,0,1\n"),
         TapeDataError::None,
         {{"a", 1, 2}, {"b", 0, 1}}},
        {"empty flag is 0", sjis("a,,\r\n"), TapeDataError::None, {{"a", 0, 0}}},
        {"16-bit flags", sjis("a,-32768,32767\r\n"), TapeDataError::None, {{"a", -32768, 32767}}},
        {"missing field", sjis("a,1\r\nb,0,0\r\n"), TapeDataError::BadFlag, {}},
        {"missing field at the end", sjis("a,1,2\r\nb,0\r\n"), TapeDataError::PastEnd, {}},
        {"a line too many entries", sjis("a,1,2,b,0,0\r\n"), TapeDataError::TooManyEntries, {}},
        {"blank line at the end", sjis("a,1,2\r\n\r\n"), TapeDataError::PastEnd, {}},
        {"flag of 40000", sjis("a,40000,0\r\n"), TapeDataError::BadFlag, {}},
        {"flag below 16 bits", sjis("a,0,-32769\r\n"), TapeDataError::BadFlag, {}},
        {"flag not a number", sjis("a,yes,0\r\n"), TapeDataError::BadFlag, {}},
        {"flag with a fraction", sjis("a,1.5,0\r\n"), TapeDataError::BadFlag, {}},
        {"leading zeros in a flag",
         sjis("a,0000001,-00002\r\n"),
         TapeDataError::None,
         {{"a", 1, -2}}},
        {"many zeros and a big value",
         sjis("a,00000000032767,0\r\n"),
         TapeDataError::None,
         {{"a", 32767, 0}}},
        {"UTF-8", "次は、駅前です,1,2\r\n", TapeDataError::None, {{eki, 1, 2}}},
        {"UTF-8 with BOM",
         "\xEF\xBB\xBF次は、駅前です,1,2\r\n",
         TapeDataError::None,
         {{eki, 1, 2}}},
        {"empty file", {}, TapeDataError::NoLines, {}},
        {"unclosed quote runs to the end", sjis("\"a,1,2\r\n"), TapeDataError::PastEnd, {}},
    };
    for (const Case& c : cases) {
        const TapeData d = parseTapeData(c.bytes);
        EXPECT_EQ(d.error, c.error) << c.name;
        EXPECT_EQ(d.entries, c.entries) << c.name;
        // On success the count is that of the lines, which the entries must match even where one
        // entry used up several lines.
        if (d.ok()) {
            EXPECT_EQ(d.lineCount, static_cast<qint32>(c.entries.size())) << c.name;
        }
    }
}

TEST(TapeData, SaysWhichLineFailed) {
    const struct {
        const char* name;
        QByteArray bytes;
        qint32 line;
        const char* hint;
    } cases[] = {
        {"blank last line", sjis("a,1,2\r\nb,0,0\r\n\r\n"), 3, "blank last line"},
        {"final Ctrl-Z", sjis("a,1,2\r\n\x1a"), 2, "Ctrl-Z"},
        {"bad flag on line 2", sjis("a,1,2\r\nb,x,0\r\nc,0,0\r\n"), 2, "flag"},
        {"four fields", sjis("a,1,2,3\r\n"), 1, "more entries than lines"},
        {"announcement over the bound", "a,0,0\r\n" + QByteArray(1001, 'x') + ",0,0\r\n", 2,
         "longer than 1000 characters"},
        {"quoted announcement over the bound",
         "a,0,0\r\nb,0,0\r\n\"" + QByteArray(1001, 'x') + "\",0,0\r\n", 3,
         "longer than 1000 characters"},
        {"flag of a million blanks", "a,0" + QByteArray(1000000, ' ') + "1,0\r\n", 1, "flag"},
    };
    for (const auto& c : cases) {
        const TapeData d = parseTapeData(c.bytes);
        // The error line and message are checked for a failed parse; an ASSERT ends the whole
        // test, so the cases after a failing one do not run.
        ASSERT_FALSE(d.ok()) << c.name;
        EXPECT_EQ(d.errorLine, c.line) << c.name;
        EXPECT_TRUE(describeTapeError(d).contains(QString::fromUtf8(c.hint)))
            << c.name << ": " << describeTapeError(d).toStdString();
    }
}

TEST(TapeData, CountsLinesByTheirEnds) {
    // CR LF counts as one end, so "\r\n\r\n" gives 2 and not 4. A CR alone ends a line too:
    // "a\rb\n" gives 2. Text after the last end counts as one more line, but an end with nothing
    // after it does not.
    const struct {
        const char* text;
        qint32 lines;
    } cases[] = {{"", 0}, {"a", 1}, {"a\r\n", 1}, {"a\r\nb", 2}, {"\r\n\r\n", 2}, {"a\rb\n", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(countTapeLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(TapeData, LargeFilesStayBounded) {
    // 10 MB of good lines, then a 100,000-character announcement.
    QByteArray big;
    const QByteArray line = sjis("次は、市役所前です。お降りの方はお知らせください。,1,2\r\n");
    // Whole lines are added until the size is reached, so the division below comes out exact.
    while (big.size() < 10 * 1024 * 1024)
        big += line;
    const TapeData d = parseTapeData(big);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.lineCount, big.size() / line.size());
    EXPECT_EQ(d.entries.back().SoundFlag, 2);

    // The longest announcement there may be, with and without quotes, and blanks
    // around it that are not part of it.
    for (const QByteArray& text :
         {QByteArray(kMaxTapeTextChars, 'a'), '"' + QByteArray(kMaxTapeTextChars, 'a') + '"'}) {
        // Neither the quotes nor the blanks outside them count towards the bound: the field is
        // longer than the limit, and its text is exactly at it.
        const TapeData one = parseTapeData("  " + text + "  ,0,1\r\n");
        ASSERT_TRUE(one.ok()) << describeTapeError(one).toStdString();
        EXPECT_EQ(one.entries[0].Text, QString(kMaxTapeTextChars, u'a'));
    }
}

TEST(TapeData, WrittenFilesReadBackAsTheyWereMade) {
    const struct {
        const char* name;
        const char* text;
        const char* stored; // as storableTapeText holds it
        const char* line;   // as the file then has it, in UTF-8
    } cases[] = {
        {"plain", "次は、駅前です。", "次は、駅前です。", "次は、駅前です。,1,2\r\n"},
        {"comma", "A,B前", "A,B前", "\"A,B前\",1,2\r\n"},
        {"opening quote", "\"A\"前", "”A”前", "”A”前,1,2\r\n"},
        {"quote inside, no comma", "A\"B", "A\"B", "A\"B,1,2\r\n"},
        {"comma and quote", "A,\"B\"", "A,”B”", "\"A,”B”\",1,2\r\n"},
        {"blanks around", " A ", " A ", "\" A \",1,2\r\n"},
        {"line breaks", "A\r\nB", "A  B", "A  B,1,2\r\n"},
        {"empty", "", "", ",1,2\r\n"},
        // A byte-order mark inside a text (two files pasted together): the
        // reader takes one at the file's start for the file's own.
        {"byte-order mark", "\xEF\xBB\xBFご乗車\xEF\xBB\xBF前", "ご乗車前", "ご乗車前,1,2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Texts are made storable first, because the reader drops what follows a closing quote. A
        // quote that opens the text, or stands in one that needs enclosing for its comma, becomes
        // ”; in A"B it does neither and stays. CR and LF each become a blank, so a break of two
        // characters leaves two.
        const QString stored = storableTapeText(QString::fromUtf8(c.text));
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        // Starts as the opposite of what is expected, so the check below shows that encodeTapeData
        // set it.
        bool utf8 = true;
        const std::vector<TapeEntry> entries{{stored, 1, 2}};
        const auto bytes = encodeTapeData(entries, &utf8);
        ASSERT_TRUE(bytes);
        EXPECT_FALSE(utf8);
        EXPECT_EQ(*bytes, sjis(c.line));
        // The round trip is compared with the stored text, not the one first given, since storing
        // may already have changed it.
        EXPECT_EQ(parseTapeData(*bytes).entries, entries);
    }
}

TEST(TapeData, AFileIsUtf8OnlyWhereCodePage932CannotHoldItsTexts) {
    // 鷗 and the Latin accents have no code page 932 form; ¥ would come back as
    // a backslash.
    for (const char* text : {"次は、森鷗外記念館です。", "Ōdate", "¥100"}) {
        SCOPED_TRACE(text);
        // The first text would fit code page 932; the second alone turns the whole file to UTF-8,
        // as one file has one encoding.
        const std::vector<TapeEntry> entries{{QStringLiteral("次は、駅前です。"), 1, 2},
                                             {QString::fromUtf8(text), 0, 0}};
        bool utf8 = false;
        const auto bytes = encodeTapeData(entries, &utf8);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(utf8);
        EXPECT_TRUE(bytes->startsWith("\xEF\xBB\xBF"));
        // Equal entries also show that the byte-order mark written at the start did not end up in
        // the first text.
        EXPECT_EQ(parseTapeData(*bytes).entries, entries);
    }
    // What a file cannot hold as it is, is not written at all.
    EXPECT_FALSE(encodeTapeData({}));
    // This text has not been through storableTapeText, which would have replaced the line break.
    EXPECT_FALSE(encodeTapeData({{QStringLiteral("A\nB"), 0, 0}}));
    EXPECT_FALSE(encodeTapeData({{QString(kMaxTapeTextChars + 1, u'a'), 0, 0}}));
    EXPECT_TRUE(encodeTapeData({{QString(kMaxTapeTextChars, u'a'), 0, 0}}));
}

TEST(WordsFile, LinesSplitAtTabsOrCommasWithTheirExtraColumns) {
    using WordsFile::Line;
    // A tab anywhere makes tabs the separators, so the commas in "港町,北口" and "Minatomachi, North"
    // stay part of their columns. Split at commas, the fourth column takes the rest of the line,
    // as in "a,b". The second column may be empty when a third follows; an empty first column, or
    // a line of one column, gives no line.
    const struct {
        const char* raw;
        std::optional<Line> line;
    } cases[] = {
        {"駅前,えきまえ", Line{"駅前", "えきまえ", {}, {}}},
        {" 駅前 , えきまえ ", Line{"駅前", "えきまえ", {}, {}}},
        {"駅前,えきまえ,Ekimae", Line{"駅前", "えきまえ", "Ekimae", {}}},
        {"駅前,,Ekimae,駅へお越しの方は、こちらです",
         Line{"駅前", "", "Ekimae", "駅へお越しの方は、こちらです"}},
        {"駅前,えきまえ,Ekimae,a,b", Line{"駅前", "えきまえ", "Ekimae", "a,b"}},
        {"港町,北口\tみなとまち\tMinatomachi, North",
         Line{"港町,北口", "みなとまち", "Minatomachi, North", {}}},
        {"# 駅前,えきまえ", std::nullopt},
        {"", std::nullopt},
        {"駅前", std::nullopt},
        {",えきまえ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        const auto line = WordsFile::parseLine(QString::fromUtf8(c.raw));
        EXPECT_EQ(line, c.line);
        // What is written reads back the same.
        if (line) {
            EXPECT_EQ(WordsFile::parseLine(WordsFile::formatLine(*line)), line);
        }
    }
    // Commas separate the columns unless one of them holds a comma itself; then tabs do, and the
    // empty second column keeps its place between two tabs.
    EXPECT_EQ(WordsFile::formatLine({"駅前", "えきまえ", {}, {}}), QStringLiteral("駅前,えきまえ"));
    EXPECT_EQ(WordsFile::formatLine({"駅前", "", "Ekimae, North", {}}),
              QStringLiteral("駅前\t\tEkimae, North"));
}
