// The ticket plugin reader: what a valid plugin yields, every reason a file is
// rejected (with its line and field), and the placeholders' formatting.
#include "companion/Cp932.h"
#include "ticket/TicketHost.h"
#include "ticket/TicketPlugin.h"

#include <QFile>

#include <cstring>

#include <gtest/gtest.h>

namespace {

QByteArray demo(const char* name) {
    QFile f(QStringLiteral(RID_DEMO_DATA "/") + QLatin1String(name));
    // A failed open is recorded but does not stop the test; the empty bytes returned then fail to
    // parse as well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// A small valid plugin that each broken case changes in one place.
QByteArray base(const QString& info, const QString& draw, const QString& extra = {}) {
    return (QStringLiteral("RID860-TICKET 1\n[info]\nwidth = 100\nheight = 50\n") + info + extra +
            QStringLiteral("\n[draw]\n") + draw)
        .toUtf8();
}

} // namespace

TEST(TicketFormat, FullDemoPluginYieldsItsFieldsCompaniesAndRemarks) {
    TicketPluginError err;
    const auto p = parseTicketPlugin(demo("full.4SP"), &err);
    ASSERT_TRUE(p) << err.describe().toStdString();
    // The order is fixed: width and height at indices 1 and 2, the largest route 999 at 9, the
    // stops 1 to 99 at 11 and 12, the number of companies at 13. PlginInfo::field() counts from
    // one, so its field 2 is index 1 here.
    const std::array<qint32, 14> expected{0, 224, 112, 1, 1, 1, 1, 1, 1, 999, 0, 1, 99, 3};
    EXPECT_EQ(p->fields, expected);
    EXPECT_EQ(p->companies,
              (QStringList{QStringLiteral("ミルネ交通"), QStringLiteral("みなと台バス"),
                           QStringLiteral("ほしなみ観光バス")}));
    EXPECT_TRUE(p->remarks.startsWith(QStringLiteral("整理券（フル）\n")));
    // The line break that ends the last remark is not part of the text, while those between the
    // remarks' lines are kept.
    EXPECT_FALSE(p->remarks.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(p->elements.size(), 10u);
}

TEST(TicketFormat, Cp932WithCrLfReadsAsTheUtf8File) {
    const QByteArray utf8 = demo("full.4SP");
    // The dereference relies on the demo file holding only characters that code page 932 has;
    // encode() gives no value to take otherwise.
    QByteArray cp = *Cp932::encode(QString::fromUtf8(utf8));
    // Replacing bytes is sound after the encoding because the second byte of a double-byte
    // character in code page 932 is 0x40 or higher, so it cannot be mistaken for a line feed.
    cp.replace("\n", "\r\n");
    const auto a = parseTicketPlugin(utf8), b = parseTicketPlugin(cp);
    // Both results are checked before they are dereferenced; one failed parse would make the
    // comparisons below undefined.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->fields, b->fields);
    EXPECT_EQ(a->companies, b->companies);
    EXPECT_EQ(a->remarks, b->remarks);
    // A byte-order mark is allowed too.
    EXPECT_TRUE(parseTicketPlugin("\xEF\xBB\xBF" + utf8));
}

// Short half-width katakana in code page 932 are often valid UTF-8 by chance;
// only a byte-order mark or a sequence of three bytes or more makes it UTF-8.
TEST(TicketFormat, EncodingIsDecidedOnEvidenceNotOnChance) {
    // The rest of the plugin built around each remark is plain ASCII, which reads the same in both
    // encodings, so the remark's bytes or the mark alone decide.
    const struct {
        QByteArray remark;
        const char16_t* expected;
    } cases[] = {
        {"\xC3\xBD", u"ﾃｽ"},                     // UTF-8 "ý" by chance
        {"\xC4\xB1\x20\xCF\xB2", u"ﾄｱ ﾏｲ"},      // "ı ϲ" by chance
        {"\xB1\xB2", u"ｱｲ"},                     // no UTF-8 at all
        {"\x83\x65\x83\x58\x83\x67", u"テスト"}, // double-byte code page 932
        {"\xE3\x83\x86\xC3\xBD", u"テý"},        // a three-byte sequence: UTF-8
        {"\xEF\xBB\xBF\xC3\xBD", u"ý"},          // a byte-order mark: UTF-8
        {"\xC3\x80", u"À"},                      // not code page 932, but UTF-8
    };
    for (const auto& c : cases) {
        // A byte-order mark counts at the start of the file, so it is moved there from the remark
        // that carries it.
        QByteArray bytes = c.remark.startsWith("\xEF\xBB\xBF") ? QByteArray("\xEF\xBB\xBF") : "";
        // The right side is worked out before anything is appended, so bytes is empty here exactly
        // when there was no mark to move. Otherwise mid(3) drops the mark's three bytes from the
        // remark.
        bytes += "RID860-TICKET 1\n[info]\nwidth = 10\nheight = 10\n[remarks]\n" +
                 (bytes.isEmpty() ? c.remark : c.remark.mid(3)) + "\n";
        TicketPluginError err;
        const auto p = parseTicketPlugin(bytes, &err);
        // The bytes are shown in hex, since the raw remark may not be printable in either
        // encoding.
        ASSERT_TRUE(p) << c.remark.toHex().constData() << ": " << err.describe().toStdString();
        EXPECT_EQ(p->remarks, QString::fromUtf16(c.expected)) << c.remark.toHex().constData();
    }
}

TEST(TicketFormat, RemarksAreTextUpToTheNextKnownSection) {
    // Inside the remarks a '#' line and an unknown heading such as [注意] are text, whereas a '#'
    // line in [info] is skipped as a comment. The section may also stand before [info].
    const auto p = parseTicketPlugin(
        "RID860-TICKET 1\n[remarks]\n\n  # 注意\n[注意]\n  字下げ\n\n[info]\nwidth = 10\n"
        "height = 10\n# a comment\n");
    ASSERT_TRUE(p);
    // The blank lines at both ends are dropped, but the indentation of the first and last lines
    // stays.
    EXPECT_EQ(p->remarks, QStringLiteral("  # 注意\n[注意]\n  字下げ"));
    // The width shows that [info] did end the remarks and was read as a section.
    EXPECT_EQ(p->width(), 10);
}

TEST(TicketFormat, CapabilityListAsTheOptionsPageShowsIt) {
    PlginInfo info;
    // Date and time, two serial bar codes, routes to 999, stops 1 to 99, no companies.
    info.fields = {0, 220, 93, 1, 1, 0, 0, 1, 2, 999, 1, 1, 99, 0};
    // A plugin with bar codes gives ten lines. The four after the bar code line (count, numbering,
    // route range and stop range) depend on there being bar codes.
    EXPECT_EQ(
        plginCapabilityLines(info),
        (QStringList{
            QStringLiteral("日付の印字 ---> 可能"), QStringLiteral("時刻の印字 ---> 可能"),
            QStringLiteral("系統番号の印字 ---> 不可"), QStringLiteral("停名の印字 ---> 不可"),
            QStringLiteral("バーコード印字 ---> 可能"), QStringLiteral("バーコード本数 ---> 2"),
            QStringLiteral("バーコード系統方式 ---> 連番式"),
            QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"),
            QStringLiteral("停留所認識範囲 ---> 1 ～ 99"),
            QStringLiteral("社名切り替え:---> 不可")}));
    const auto plain = parseTicketPlugin(demo("plain.4SP"));
    ASSERT_TRUE(plain);
    info.fields = plain->fields;
    const QStringList six = plginCapabilityLines(info);
    // Without bar codes those four lines fall away, which leaves 10 - 4 = 6, the company line
    // directly after the bar code line. The size is asserted first because the indices below rely
    // on it.
    ASSERT_EQ(six.size(), 6);
    EXPECT_EQ(six[4], QStringLiteral("バーコード印字 ---> 不可"));
    EXPECT_EQ(six[5], QStringLiteral("社名切り替え:---> 不可"));
}

struct Broken {
    const char* name;
    // A QByteArray rather than a C string, so that a case can hold a NUL or bytes that are no
    // valid text.
    QByteArray bytes;
    // Counted from 1; 0 stands for a fault of the file as a whole, such as its size or a missing
    // [info].
    int line;
    // Empty when no field or section can be named, as for a line that is too long.
    const char* field;
    const char* message; // a part of the message
};

// GoogleTest finds this overload by the argument's type and uses it in its failure messages;
// without it the struct would be dumped as raw bytes.
void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.name;
}

class TicketFormatBroken : public testing::TestWithParam<Broken> {};

TEST_P(TicketFormatBroken, IsRejectedWithLineAndField) {
    const Broken& b = GetParam();
    TicketPluginError err;
    EXPECT_FALSE(parseTicketPlugin(b.bytes, &err));
    // Line, field and message are checked separately, so a plugin rejected for some other reason
    // than the intended one fails the test.
    EXPECT_EQ(err.line, b.line) << err.describe().toStdString();
    EXPECT_EQ(err.field, QString::fromUtf8(b.field)) << err.describe().toStdString();
    EXPECT_TRUE(err.message.contains(QString::fromUtf8(b.message))) << err.describe().toStdString();
}

// Valid inside base()'s 100 by 50 ticket, so a case that uses it has its fault elsewhere.
const QString kBox = QStringLiteral("box x=0 y=0 w=10 h=10\n");
// Claims the one bar code that the element of a case draws; without the claim the plugin would be
// rejected for the count.
const QString kBars = QStringLiteral("barcode = 1\nbarcodes = 1\n");

// One bar code at x=10, one pixel a module, on a ticket `width` wide.
QByteArray wide(int width, const QString& info, const char* type, const QString& data) {
    return QStringLiteral("RID860-TICKET 1\n[info]\nwidth = %1\nheight = 50\nbarcode = 1\n"
                          "barcodes = 1\n%2[draw]\nbarcode x=10 y=0 h=20 module=1 type=%3 "
                          "data=\"%4\"\n")
        .arg(width)
        .arg(info, QLatin1String(type), data)
        .toUtf8();
}
// Valid by itself on a ticket 100 wide: the bars take 63 pixels and each quiet zone 10, so it
// spans 0 to 83. NoLeftQuietZone moves the same code to x=9, which gives -1 to 82.
const QString kBar =
    QStringLiteral("barcode x=10 y=0 h=20 module=1 type=itf data=\"{ticket:6}\"\n");

// A bar code is checked at the widest form its values can take, which need not be the largest
// value. In Code128FewerDigitsWider, 1999 packs into two digit pairs, 77 pixels with quiet zones,
// while 199 needs three single characters and 88, over the ticket's 80. In NulBytes the length 17
// is given because the literal would otherwise end at its NUL. The names become parts of test
// names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, TicketFormatBroken,
    testing::Values(
        Broken{"Empty", "", 1, "", "not a ticket plugin"},
        Broken{"NotAPlugin", "[info]\nwidth = 1\n", 1, "", "not a ticket plugin"},
        Broken{"UnknownVersion", "RID860-TICKET 2\n[info]\n", 1, "", "version '2'"},
        Broken{"NulBytes", QByteArray("RID860-TICKET 1\n\0", 17), 0, "", "NUL"},
        Broken{"TooLarge", "RID860-TICKET 1\n" + QByteArray(70000, '#'), 0, "", "larger than"},
        Broken{"BadEncoding", "RID860-TICKET 1\n[info]\n\xFF\xFF\n", 3, "", "neither UTF-8"},
        Broken{"UnknownSection", base({}, kBox, QStringLiteral("[extras]\n")), 5, "extras",
               "unknown section"},
        Broken{"SectionTwice", base({}, kBox, QStringLiteral("[info]\n")), 5, "info", "twice"},
        Broken{"TextBeforeSection", "RID860-TICKET 1\nwidth = 1\n", 2, "", "before the first"},
        Broken{"NoInfo", "RID860-TICKET 1\n[draw]\n", 0, "info", "missing"},
        Broken{"NoWidth", "RID860-TICKET 1\n[info]\nheight = 5\n", 2, "width", "missing"},
        Broken{"UnknownField", base(QStringLiteral("colour = 1\n"), kBox), 5, "colour",
               "unknown field"},
        Broken{"FieldNotNumber", base(QStringLiteral("date = yes\n"), kBox), 5, "date",
               "not a whole number"},
        Broken{"FieldOutOfRange", base(QStringLiteral("time = 2\n"), kBox), 5, "time",
               "outside 0 to 1"},
        Broken{"WidthTooLarge", "RID860-TICKET 1\n[info]\nwidth = 1001\n", 3, "width", "outside"},
        Broken{"FieldTwice", base(QStringLiteral("width = 5\n"), kBox), 5, "width", "twice"},
        Broken{"UnknownElement", base({}, QStringLiteral("circle x=1\n")), 7, "circle",
               "unknown element"},
        Broken{"UnknownAttribute", base({}, QStringLiteral("box x=0 y=0 w=5 h=5 radius=2\n")), 7,
               "radius", "unknown attribute"},
        Broken{"AttributeTwice", base({}, QStringLiteral("box x=0 x=1 y=0 w=5 h=5\n")), 7, "x",
               "twice"},
        Broken{"MissingAttribute", base({}, QStringLiteral("text x=0 y=0\n")), 7, "text",
               "missing"},
        Broken{"OutsideThePreview", base({}, QStringLiteral("box x=0 y=0 w=101 h=5\n")), 7, "w",
               "outside 1 to 100"},
        Broken{"UnclosedQuote", base({}, QStringLiteral("text x=0 y=0 text=\"abc\n")), 7, "text",
               "closing quote"},
        Broken{"UnknownPlaceholder", base({}, QStringLiteral("text x=0 y=0 text=\"{fare}\"\n")), 7,
               "text", "unknown placeholder {fare}"},
        Broken{"BadPadding", base({}, QStringLiteral("text x=0 y=0 text=\"{ticket:x}\"\n")), 7,
               "text", "padding"},
        Broken{"UnknownDateFormat",
               base({}, QStringLiteral("text x=0 y=0 text=\"{date:julian}\"\n")), 7, "text",
               "unknown date format"},
        Broken{"LoneBrace", base({}, QStringLiteral("text x=0 y=0 text=\"a}\"\n")), 7, "text",
               "lone '}'"},
        Broken{"BadColour", base({}, QStringLiteral("box x=0 y=0 w=5 h=5 color=pink\n")), 7,
               "color", "#RRGGBB"},
        Broken{"BarcodeWithStopName",
               base(QStringLiteral("barcode = 1\nbarcodes = 1\n"),
                    QStringLiteral("barcode x=0 y=0 h=20 type=code128 data=\"{stop}\"\n")),
               9, "data", "number placeholders"},
        Broken{"Nw7WithoutStartStop",
               base(QStringLiteral("barcode = 1\nbarcodes = 1\n"),
                    QStringLiteral("barcode x=0 y=0 h=20 type=nw7 data=\"{ticket}\"\n")),
               9, "data", "start/stop"},
        Broken{"ItfWithLetter",
               base(QStringLiteral("barcode = 1\nbarcodes = 1\n"),
                    QStringLiteral("barcode x=0 y=0 h=20 type=itf data=\"X{ticket}\"\n")),
               9, "data", "ITF"},
        // Bar codes that would not draw whole or would not read.
        Broken{"Nw7LetterInside",
               base(kBars, QStringLiteral("barcode x=20 y=0 h=20 data=\"A12B34C\"\n")), 9, "data",
               "not 'B' inside"},
        Broken{"Nw7TooShort",
               base(kBars, QStringLiteral("barcode x=20 y=0 h=20 data=\"A{ticket}B\"\n")), 9,
               "data", "3 characters is too short"},
        Broken{"Nw7OnePixelModule",
               base(kBars, QStringLiteral("barcode x=20 y=0 h=20 module=1 data=\"A12B\"\n")), 9,
               "module", "2 pixels or more"},
        Broken{
            "ItfTooShort",
            base(kBars,
                 QStringLiteral("barcode x=10 y=0 h=20 module=1 type=itf data=\"{ticket:4}\"\n")),
            9, "data", "4 digits is too short"},
        Broken{"Code128Of300", wide(1000, {}, "code128", QString(300, QLatin1Char('x'))), 8, "data",
               "cannot be encoded"},
        Broken{"Code39Of100", wide(1000, {}, "code39", QString(100, QLatin1Char('X'))), 8, "data",
               "cannot be encoded"},
        Broken{"Code39OneTooMany", wide(1000, {}, "code39", QString(74, QLatin1Char('X'))), 8,
               "data", "up to 1007 pixels"},
        Broken{"Code128FewerDigitsWider",
               wide(80, QStringLiteral("stopmax = 999\n"), "code128", QStringLiteral("1{ticket}")),
               9, "data", "up to 88 pixels"},
        Broken{"Nw7PastTheRightEdge",
               "RID860-TICKET 1\n[info]\nwidth = 224\nheight = 112\nbarcode = 1\nbarcodes = 1\n"
               "maxroute = 999\nstopmax = 99\n[draw]\n"
               "barcode x=150 y=66 h=32 data=\"A{route:3}{ticket:3}B\"\n",
               10, "x", "spans 130 to 334, outside the ticket's 0 to 224 (x from 20 to 40"},
        Broken{"NoLeftQuietZone",
               base(kBars,
                    QStringLiteral("barcode x=9 y=0 h=20 module=1 type=itf data=\"{ticket:6}\"\n")),
               9, "x", "spans -1 to 82, outside the ticket's 0 to 100 (x from 10 to 27"},
        Broken{"UnknownSymbology",
               base(QStringLiteral("barcode = 1\nbarcodes = 1\n"),
                    QStringLiteral("barcode x=0 y=0 h=20 type=qr data=\"1\"\n")),
               9, "type", "not one of"},
        Broken{"BarcodeNotClaimed", base({}, kBar), 2, "barcode", "yet the plugin has 1"},
        Broken{"BarcodeCountWrong", base(QStringLiteral("barcode = 1\nbarcodes = 2\n"), kBar), 6,
               "barcodes", "says 2, the drawing has 1"},
        Broken{"StopRangeReversed", base(QStringLiteral("stopmin = 9\nstopmax = 3\n"), kBox), 5,
               "stopmin", "above stopmax"},
        Broken{"CompanyTooLong",
               base({}, kBox, QStringLiteral("[companies]\n") + QString(41, QChar(0x3042)) + "\n"),
               6, "", "longer than 40"},
        Broken{"LineTooLong", base({}, kBox, QStringLiteral("#") + QString(1000, QLatin1Char('x'))),
               5, "", "longer than 1000"}),
    [](const testing::TestParamInfo<Broken>& i) { return std::string(i.param.name); });

// What one drawing may cost is bounded where the plugin is read: the texts'
// area (size times the width each can fill) and the characters they can show.
TEST(TicketFormat, TextsBeyondTheDrawingBoundAreRejectedWhereTheyPassIt) {
    // A text of size 200 that can fill the width of 1000 covers 200000 pixels, so three make
    // 600000 and pass, and the fourth reaches 800000. The right-aligned text at 1000 and the
    // centred one at 500 have the same full width to fill. At size 6 the area stays small, but 24
    // texts of 667 characters make 16008, which is over the other bound.
    const struct {
        const char* text;
        // Also the number of texts that must still be accepted once the last one is taken away.
        int count; // such texts before the one at fault
        const char* field;
        const char* message;
    } cases[] = {
        {"text x=0 y=0 size=200 bold=1 text=\"{stop}\"", 3, "size", "cover 800000 pixels"},
        {"text x=0 y=0 size=6 text=\"{stop}\"", 23, "text", "show 16008 characters"},
        {"text x=1000 y=0 size=200 align=right text=\"{stop}\"", 3, "size", "cover 800000"},
        {"text x=500 y=0 size=200 align=center text=\"{stop}\"", 3, "size", "cover 800000"},
    };
    for (const auto& c : cases) {
        QByteArray bytes = "RID860-TICKET 1\n[info]\nwidth = 1000\nheight = 1000\n[draw]\n";
        // Runs to count inclusive, so the last text appended is the one at fault.
        for (int i = 0; i <= c.count; ++i)
            bytes += QByteArray(c.text) + "\n";
        TicketPluginError err;
        EXPECT_FALSE(parseTicketPlugin(bytes, &err)) << c.text;
        EXPECT_EQ(err.line, 6 + c.count) << err.describe().toStdString();
        EXPECT_EQ(err.field, QLatin1String(c.field)) << err.describe().toStdString();
        EXPECT_TRUE(err.message.contains(QLatin1String(c.message))) << err.describe().toStdString();
        // One text fewer is within the bound; short fixed texts cost little.
        bytes.chop(qsizetype(std::strlen(c.text)) + 1);
        EXPECT_TRUE(parseTicketPlugin(bytes, &err)) << err.describe().toStdString();
    }
    QByteArray many = "RID860-TICKET 1\n[info]\nwidth = 1000\nheight = 1000\n[draw]\n";
    // The limit is inclusive: a plugin with exactly kMaxElements elements is accepted, and this
    // many two-digit texts stay within both drawing bounds.
    for (int i = 0; i < TicketPlugin::kMaxElements; ++i)
        many += "text x=0 y=0 size=12 text=\"{ticket:2}\"\n";
    EXPECT_TRUE(parseTicketPlugin(many));
}

TEST(TicketFormat, TooManyCompaniesIsRejected) {
    QString names = QStringLiteral("[companies]\n");
    for (int i = 0; i < 33; ++i)
        names += QStringLiteral("社%1\n").arg(i);
    TicketPluginError err;
    EXPECT_FALSE(parseTicketPlugin(base({}, kBox, names), &err));
    EXPECT_EQ(err.line, 38);
    EXPECT_TRUE(err.message.contains(QStringLiteral("more than 32")));
}

struct Expansion {
    const char* templ;
    const char* expected;
};

// Shows the template in GoogleTest's messages; these cases have no names of their own and would
// otherwise be told apart by number alone.
void PrintTo(const Expansion& e, std::ostream* os) {
    *os << e.templ;
}

class TicketTemplateExpand : public testing::TestWithParam<Expansion> {};

TEST_P(TicketTemplateExpand, Fills) {
    TicketFields f;
    f.stopName = QStringLiteral("市役所前");
    // Month first: this is 2 March 2008. Day and month differ, so an expansion that swaps them is
    // caught.
    f.dateText = QStringLiteral("03-02-2008");
    f.timeText = QStringLiteral("07:05:09");
    f.route = 25;
    f.ticket = 7;
    f.index = 12;
    // Counted from zero, so 1 selects the second company, 乙, while {companyno} prints it as 2.
    f.company = 1;
    f.companies = {QStringLiteral("甲"), QStringLiteral("乙")};
    QString why;
    const auto t = TicketTemplate::compile(QString::fromUtf8(GetParam().templ), &why);
    // Asserted before the dereference below, with the compiler's reason shown when a template is
    // refused.
    ASSERT_TRUE(t) << why.toStdString();
    EXPECT_EQ(t->expand(f), QString::fromUtf8(GetParam().expected));
}

// A padding width is a minimum: {ticket:3} turns 7 into 007, but {index:1} leaves 12 whole. A
// doubled brace stands for one literal brace, so {{ticket}} prints {ticket}, while in {{{ticket}}}
// the outer pairs become braces around the filled placeholder, {7}.
INSTANTIATE_TEST_SUITE_P(
    Cases, TicketTemplateExpand,
    testing::Values(
        Expansion{"{stop} {ticket} {index} {route}", "市役所前 7 12 25"},
        Expansion{"{ticket:3}-{route:4}-{index:1}", "007-0025-12"},
        Expansion{"{date}|{date:ymd}|{date:yymmdd}|{date:mmdd}", "2008/03/02|20080302|080302|0302"},
        Expansion{"{date:md} {date:era} {date:era.}", "3月2日 平成20年3月2日 H20.03.02"},
        Expansion{"{time}|{time:hm}|{time:hhmm}|{time:hhmmss}", "07:05:09|07:05|0705|070509"},
        Expansion{"{company}", "乙"}, Expansion{"{companyno} {companyno:3}", "2 002"},
        Expansion{"{{ticket}} {{{ticket}}}", "{ticket} {7}"}));

TEST(TicketTemplate, DateFormsAndErasAtTheirBorders) {
    // Both forms the panel hands over: the system date and the fixed date.
    EXPECT_EQ(parseTicketDate(QStringLiteral("03-02-2008")), QDate(2008, 3, 2));
    // In this form the year comes first and is separated by slashes.
    EXPECT_EQ(parseTicketDate(QStringLiteral("2008/03/02")), QDate(2008, 3, 2));
    // A year of three digits is accepted, unlike a month or day of one digit in the next check.
    EXPECT_EQ(parseTicketDate(QStringLiteral("802/03/02")), QDate(802, 3, 2));
    EXPECT_FALSE(parseTicketDate(QStringLiteral("2008/3/2")));
    // The form is right but February has no 30th, so the calendar is checked as well as the
    // pattern.
    EXPECT_FALSE(parseTicketDate(QStringLiteral("02-30-2008")));
    // An era's first year is written 元 instead of 1. The era changes on this very day: one day
    // earlier is still 平成, year 2019 - 1988 = 31.
    EXPECT_EQ(eraDate(QDate(2019, 5, 1)), QStringLiteral("令和元年5月1日"));
    EXPECT_EQ(eraDate(QDate(2019, 4, 30)), QStringLiteral("平成31年4月30日"));
    // The last day of 昭和, year 1989 - 1925 = 64.
    EXPECT_EQ(eraDate(QDate(1989, 1, 7)), QStringLiteral("昭和64年1月7日"));
    // A date before the first era known here falls back to the western year.
    EXPECT_EQ(eraDate(QDate(1868, 1, 1)), QStringLiteral("1868年1月1日"));
    // The short form uses the era's letter and pads nothing in front of the year: 2026 - 2018 = 8.
    EXPECT_EQ(eraDateShort(QDate(2026, 12, 20)), QStringLiteral("R8.12.20"));

    // A date text that is neither form is printed as given, and gives nothing
    // to the forms that take it apart.
    TicketFields f;
    f.dateText = QStringLiteral("someday");
    // An index without a company leaves {company} empty and makes {companyno} 0 instead of 6.
    f.company = 5; // beyond the list
    // The reason is optional: a caller that does not want it passes nullptr.
    const auto t = TicketTemplate::compile(
        QStringLiteral("[{date}][{date:ymd}][{company}][{companyno}]"), nullptr);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->expand(f), QStringLiteral("[someday][][][0]"));
}
