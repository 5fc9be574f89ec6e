// The ticket as drawn: elements by pixels, bar codes read back by a decoder,
// and the host's handling of the files it is given.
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

struct BarcodeCase {
    const char* name;
    const char* type;
    const char* data;
    const char* expected; // what the template gives, as the decoder reads it
};

void PrintTo(const BarcodeCase& c, std::ostream* os) {
    *os << c.data;
}

class TicketBarcode : public testing::TestWithParam<BarcodeCase> {};

TEST_P(TicketBarcode, ReadsBackAsTheTemplateGives) {
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    const BarcodeCase& c = GetParam();
    const TicketPlugin p = parseOrDie(
        QStringLiteral(
            "RID860-TICKET 1\n[info]\nwidth = 400\nheight = 80\nbarcode = 1\n"
            "barcodes = 1\n[draw]\nbarcode x=20 y=10 h=50 module=2 type=%1 data=\"%2\"\n")
            .arg(QLatin1String(c.type), QLatin1String(c.data)));
    TicketFields f;
    f.route = 25;
    f.ticket = 7;
    f.index = 3;
    f.dateText = QStringLiteral("03-02-2008");
    f.timeText = QStringLiteral("07:05:09");
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("bar.png"));
    ASSERT_TRUE(render(p, f).save(png));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(),
              QLatin1String(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Symbologies, TicketBarcode,
    testing::Values(BarcodeCase{"Nw7", "nw7", "A{route:3}{ticket:3}B", "A025007B"},
                    BarcodeCase{"Itf", "itf", "{route:4}{date:mmdd}", "00250302"},
                    BarcodeCase{"Code39", "code39", "R{route}-{time:hhmm}", "R25-0705"},
                    BarcodeCase{"Code128", "code128", "T{ticket:2}/{index:2}/{date:ymd}",
                                "T07/03/20080302"}),
    [](const testing::TestParamInfo<BarcodeCase>& i) { return std::string(i.param.name); });

TEST(TicketDraw, UnencodableBarcodeIsLeftOutAndTheRestDrawn) {
    const TicketPlugin p = parseOrDie(QStringLiteral(
        "RID860-TICKET 1\n[info]\nwidth = 200\nheight = 60\nbarcode = 1\nbarcodes = 1\n[draw]\n"
        "barcode x=10 y=10 h=30 type=itf data=\"{ticket:4}\"\nbox x=190 y=50 w=5 h=5\n"));
    TicketFields f;
    f.ticket = -5; // "-005" has no ITF form
    const QImage img = render(p, f);
    EXPECT_TRUE(inkBounds(img, QRect(0, 0, 185, 50)).isNull());
    EXPECT_EQ(img.pixel(190, 50), qRgb(0, 0, 0));
}

TEST(TicketHost, RejectsWhatIsNoRegularReadablePlugin) {
    QTemporaryDir dir;
    TicketHost host;
    QStringList told;
    host.report = [&](const QString& s) { told << s; };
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
    TicketHost host;
    QStringList told;
    host.report = [&](const QString& s) { told << s; };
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
