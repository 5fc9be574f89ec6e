// The ticket as drawn: elements by pixels, bar codes read back by a decoder,
// and the host's handling of the files it is given.
#include "companion/DisplayFonts.h"
#include "ticket/TicketHost.h"
#include "ticket/TicketRenderer.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TicketPlugin parseOrDie(const QString& text) {
    TicketPluginError err;
    auto p = parseTicketPlugin(text.toUtf8(), &err);
    EXPECT_TRUE(p) << err.describe().toStdString();
    return p ? *p : TicketPlugin{};
}

QImage render(const TicketPlugin& p, const TicketFields& f, QSize size = {}) {
    QImage img(size.isValid() ? size : QSize(p.width(), p.height()), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    drawTicket(painter, p, f);
    painter.end();
    return img;
}

// The bounding box of the pixels that are not white, inside `area`.
QRect inkBounds(const QImage& img, QRect area) {
    QRect r;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(TicketDraw, BoxesLinesAndTextLandOnTheirPixels) {
    const TicketPlugin p =
        parseOrDie(QStringLiteral("RID860-TICKET 1\n[info]\nwidth = 120\nheight = 60\n[draw]\n"
                                  "box x=2 y=3 w=20 h=10 width=2 fill=#ff0000\n"
                                  "line x1=30 y1=5 x2=60 y2=5 width=3 color=blue\n"
                                  "line x1=70 y1=2 x2=70 y2=20\n"
                                  "text x=100 y=30 size=20 align=right text=\"{ticket:2}\"\n"));
    TicketFields f;
    f.ticket = 8;
    const QImage img = render(p, f, QSize(160, 80));

    // The box: a two-pixel black frame around a red fill.
    EXPECT_EQ(img.pixel(2, 3), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(3, 4), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(4, 5), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(21, 12), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(22, 13), qRgb(255, 255, 255));
    EXPECT_EQ(inkBounds(img, QRect(0, 0, 28, 20)), QRect(2, 3, 20, 10));
    // The lines: exactly three rows of blue, one column of black.
    EXPECT_EQ(inkBounds(img, QRect(28, 0, 36, 12)), QRect(30, 4, 31, 3));
    EXPECT_EQ(img.pixel(45, 4), qRgb(0, 0, 255));
    EXPECT_EQ(inkBounds(img, QRect(66, 0, 8, 25)), QRect(70, 2, 1, 19));
    // The text "08" ends at its right anchor and starts below its top.
    const QRect text = inkBounds(img, QRect(0, 25, 120, 35));
    ASSERT_FALSE(text.isNull());
    EXPECT_LE(text.right(), 100);
    EXPECT_GE(text.left(), 100 - 30);
    EXPECT_GE(text.top(), 30);
    EXPECT_LE(text.bottom(), 30 + 20);
    // Nothing outside the plugin's own size.
    EXPECT_TRUE(inkBounds(img, QRect(120, 0, 40, 80)).isNull());
    EXPECT_TRUE(inkBounds(img, QRect(0, 60, 120, 20)).isNull());
}

TEST(TicketDraw, FullDemoTicketShowsCompanyAndStop) {
    TicketHost host;
    TicketPluginError err;
    const auto p = host.load(QStringLiteral(RID_DEMO_DATA "/full.4SP"), &err);
    ASSERT_TRUE(p) << err.describe().toStdString();
    TicketFields f;
    f.stopName = QStringLiteral("市役所前");
    f.ticket = 2;
    f.route = 25;
    f.dateText = QStringLiteral("2008/03/02");
    f.timeText = QStringLiteral("10:00:00");
    f.company = -1;
    const QImage none = render(*p, f);
    f.company = 0;
    const QImage named = render(*p, f);
    // The company's corner is empty without a company and inked with one.
    EXPECT_TRUE(inkBounds(none, QRect(4, 3, 80, 14)).isNull());
    EXPECT_FALSE(inkBounds(named, QRect(4, 3, 80, 14)).isNull());
    // The stop name, right-aligned at 218.
    const QRect stop = inkBounds(named, QRect(120, 24, 100, 14));
    ASSERT_FALSE(stop.isNull());
    EXPECT_LE(stop.right(), 218);
    EXPECT_GE(stop.width(), 30);
}

QString zbarRead(const QImage& img) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("bar.png"));
    if (!img.save(png))
        return QStringLiteral("(not saved)");
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    if (!zbar.waitForFinished(30000))
        return QStringLiteral("(zbarimg did not finish)");
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

bool haveZbar() {
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

// A plugin of one bar code on a ticket `width` wide; `info` adds to [info].
TicketPlugin barcodePlugin(int width, const QString& info, const QString& element,
                           const QString& extra = {}) {
    return parseOrDie(QStringLiteral("RID860-TICKET 1\n[info]\nwidth = %1\nheight = 80\n"
                                     "barcode = 1\nbarcodes = 1\n%2%3\n[draw]\n%4\n")
                          .arg(width)
                          .arg(info, extra, element));
}

// A text is cut to what its room can show before it is measured: the longest
// stop name a fare file holds draws as the part of it that fits, at every
// alignment, and the cut keeps the end the text grows away from.
TEST(TicketDraw, LongTextIsCutToItsRoomBeforeItIsMeasured) {
    const QString longName =
        QStringLiteral("終") + QString(32765, QChar(0x99C5)) + QStringLiteral("始");
    const struct {
        const char* element;
        TicketElement::Align align;
        bool keepsHead, keepsTail;
    } cases[] = {
        {"text x=10 y=5 size=20 text=\"{stop}\"", TicketElement::Align::Left, true, false},
        {"text x=190 y=5 size=20 align=right text=\"{stop}\"", TicketElement::Align::Right, false,
         true},
        {"text x=100 y=5 size=20 align=center text=\"{stop}\"", TicketElement::Align::Center, false,
         false},
    };
    for (const auto& c : cases) {
        const TicketPlugin p = parseOrDie(
            QStringLiteral("RID860-TICKET 1\n[info]\nwidth = 200\nheight = 40\n[draw]\n") +
            QLatin1String(c.element) + QLatin1Char('\n'));
        DisplayFonts::install();
        QFont font(DisplayFonts::gothic());
        font.setPixelSize(20);
        const QString cut = clipTicketText(longName, QFontMetrics(font), 190, 100000, c.align);
        EXPECT_GE(cut.size(), 9) << c.element;
        EXPECT_LE(cut.size(), 12) << c.element; // 190 pixels of 20-pixel letters, and one more
        EXPECT_EQ(cut.startsWith(QStringLiteral("終")), c.keepsHead) << c.element;
        EXPECT_EQ(cut.endsWith(QStringLiteral("始")), c.keepsTail) << c.element;
        // What shows is what the whole name would show.
        TicketFields whole, part;
        whole.stopName = longName;
        part.stopName = c.align == TicketElement::Align::Right ? longName.right(40)
                        : c.align == TicketElement::Align::Left
                            ? longName.left(40)
                            : longName.mid(longName.size() / 2 - 20, 40);
        EXPECT_EQ(render(p, whole), render(p, part)) << c.element;
    }
}

struct BarcodeCase {
    const char* name;
    int width;            // the ticket's
    const char* info;     // more of [info]: the ranges the data is checked for
    const char* draw;     // the bar code element
    const char* fields;   // route, ticket, index, company
    const char* expected; // what the decoder reads
};

void PrintTo(const BarcodeCase& c, std::ostream* os) {
    *os << c.draw;
}

class TicketBarcode : public testing::TestWithParam<BarcodeCase> {};

// Each code the reader accepts reads back whole, at the widest values its
// ranges allow and at the edges of what fits.
TEST_P(TicketBarcode, ReadsBackAsTheTemplateGives) {
    if (!haveZbar())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    const BarcodeCase& c = GetParam();
    const TicketPlugin p =
        barcodePlugin(c.width, QString::fromLatin1(c.info), QString::fromLatin1(c.draw),
                      QStringLiteral("[companies]\nA\nB\nC\n"));
    TicketFields f;
    const QStringList v = QString::fromLatin1(c.fields).split(QLatin1Char(' '));
    f.route = v[0].toInt();
    f.ticket = qint16(v[1].toInt());
    f.index = qint16(v[2].toInt());
    f.company = qint16(v[3].toInt());
    f.dateText = QStringLiteral("03-02-2008");
    f.timeText = QStringLiteral("07:05:09");
    EXPECT_EQ(zbarRead(render(p, f)), QLatin1String(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Symbologies, TicketBarcode,
    testing::Values(
        // The full demo ticket's code at its largest route and ticket.
        BarcodeCase{"Nw7", 224, "maxroute = 999\nstopmax = 99\n",
                    "barcode x=24 y=10 h=50 module=2 type=nw7 data=\"A{route:3}{ticket:3}B\"",
                    "999 99 1 0", "A999099B"},
        BarcodeCase{"Nw7Shortest", 200, "stopmin = 10\nstopmax = 99\n",
                    "barcode x=20 y=10 h=50 type=nw7 data=\"C{ticket}D\"", "1 10 1 0", "C10D"},
        BarcodeCase{"Itf", 400, "maxroute = 9999\n",
                    "barcode x=20 y=10 h=50 type=itf data=\"{route:4}{date:mmdd}\"", "9999 1 1 0",
                    "99990302"},
        BarcodeCase{"ItfOddGetsALeadingZero", 400, "stopmax = 9999\n",
                    "barcode x=20 y=10 h=50 type=itf data=\"{ticket:5}{date:mmdd}\"", "1 7 1 0",
                    "0000070302"},
        BarcodeCase{"Code39", 400, "maxroute = 999\n",
                    "barcode x=20 y=10 h=50 type=code39 data=\"R{route}-{time:hhmm}\"", "25 1 1 0",
                    "R25-0705"},
        BarcodeCase{"Code128", 400, "stopmax = 99\n",
                    "barcode x=20 y=10 h=50 type=code128 data=\"T{ticket:2}/{index:2}/{date:ymd}\"",
                    "1 7 3 0", "T07/03/20080302"},
        BarcodeCase{"Code128CompanyNumber", 400, "stopmax = 999\n",
                    "barcode x=20 y=10 h=50 type=code128 data=\"{companyno:2}-{ticket}\"",
                    "1 123 1 2", "03-123"},
        // The longest that fit a 1000-pixel ticket at one pixel a module.
        BarcodeCase{"Code39Longest", 1000, "",
                    "barcode x=10 y=10 h=50 module=1 type=code39 data=\""
                    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\"",
                    "1 1 1 0",
                    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"}),
    [](const testing::TestParamInfo<BarcodeCase>& i) { return std::string(i.param.name); });

// A value beyond the ranges the plugin was checked for leaves its code out
// rather than drawing it cut or garbled; the rest of the ticket is drawn.
TEST(TicketDraw, BarcodeThatCannotBeDrawnWholeIsLeftOut) {
    const struct {
        const char* why;
        const char* plugin;
        qint16 ticket;
        qint32 route;
    } cases[] = {
        {"no ITF form for '-00005'", "barcode x=20 y=10 h=30 type=itf data=\"{ticket:6}\"", -5, 1},
        {"a route beyond maxroute 9 runs past the edge",
         "barcode x=20 y=10 h=30 type=nw7 data=\"A{route}{ticket:2}B\"", 1, 999999},
    };
    for (const auto& c : cases) {
        const TicketPlugin p =
            barcodePlugin(200, QStringLiteral("maxroute = 9\nstopmax = 99\n"),
                          QLatin1String(c.plugin) + QStringLiteral("\nbox x=190 y=50 w=5 h=5"));
        TicketFields f;
        f.ticket = c.ticket;
        f.route = c.route;
        const QImage img = render(p, f);
        EXPECT_TRUE(inkBounds(img, QRect(0, 0, 185, 50)).isNull()) << c.why;
        EXPECT_EQ(img.pixel(190, 50), qRgb(0, 0, 0)) << c.why;
        f.route = 7;
        f.ticket = 12;
        EXPECT_FALSE(inkBounds(render(p, f), QRect(0, 0, 185, 50)).isNull()) << c.why;
    }
}

TEST(TicketHost, RejectsWhatIsNoRegularReadablePlugin) {
    QTemporaryDir dir;
    QStringList told;
    TicketHost host{[&](const QString& s) { told << s; }};
    PlginInfo info;
    const QString fifo = dir.filePath(QStringLiteral("pipe.4SP"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath(QStringLiteral("big.4SP"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RID860-TICKET 1\n");
        ASSERT_TRUE(f.resize(1LL << 32)); // sparse: claims 4 GiB, costs nothing
    }
    const struct {
        QString path;
        const char* why;
    } cases[] = {
        {QString(), "no file named"},
        {dir.filePath(QStringLiteral("missing.4SP")), "ファイルまたはフォルダーが見つかりません"},
        {dir.path(), "ファイルではなくフォルダーです"},
        {fifo, "通常のファイルではありません"}, // must not block
        {big, "larger than 65536 bytes"},
    };
    for (const auto& c : cases) {
        told.clear();
        EXPECT_FALSE(host.GetPlgInfo(c.path, info)) << c.why;
        ASSERT_EQ(told.size(), 1) << c.why;
        EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.why))) << told[0].toStdString();
        EXPECT_TRUE(host.PlgComment(c.path).isEmpty());
        EXPECT_TRUE(host.CorpNames(c.path).isEmpty());
    }
    EXPECT_EQ(info.fields, (std::array<qint32, 14>{}));
}

TEST(TicketHost, ReadsAnEditedPluginAfreshAndTellsARejectionOncePerChange) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.4SP"));
    QStringList told;
    TicketHost host{[&](const QString& s) { told << s; }};
    writeFile(path, "RID860-TICKET 1\n[info]\nwidth = 50\nheight = 20\n[companies]\nA社\n");
    PlginInfo info;
    ASSERT_TRUE(host.GetPlgInfo(path, info));
    EXPECT_EQ(info.field(2), 50);
    EXPECT_EQ(info.field(14), 1);
    EXPECT_EQ(host.CorpNames(path), QStringList{QStringLiteral("A社")});

    writeFile(path, "RID860-TICKET 1\n[info]\nwidth = 60\nheight = 20\nbogus = 1\n");
    QImage img(60, 20, QImage::Format_RGB32);
    QPainter painter(&img);
    EXPECT_FALSE(host.DrawSeiriken(path, painter, {}));
    EXPECT_FALSE(host.DrawSeiriken(path, painter, {}));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], path + QStringLiteral(": line 5, field 'bogus': unknown field"));

    writeFile(path,
              "RID860-TICKET 1\n[info]\nwidth = 70\nheight = 20\n[draw]\nbox x=0 y=0 w=5 h=5\n");
    EXPECT_TRUE(host.DrawSeiriken(path, painter, {}));
    ASSERT_TRUE(host.GetPlgInfo(path, info));
    EXPECT_EQ(info.field(2), 70);
    EXPECT_EQ(info.field(14), 0);
}
