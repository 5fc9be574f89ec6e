// rid860-shot's pictures against the program's own: the same windows after a
// real route set and real steps must give the same pixels.
#include "ModalAnswerer.h"
#include "PngFile.h"
#include "RouteShot.h"
#include "support/ImageDifference.h"
#include "support/ToolRun.h"

#include "app/Program.h"
#include "companion/ColorRef.h"
#include "settings/SettingsFile.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDate>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kRoute25 = QStringLiteral(DEMO_BUILT "/25.hy3");

ToolRun shot(const QStringList& args) {
    return runTool(QStringLiteral(RID860_SHOT), args);
}

QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

class Rid860Shot : public ::testing::Test {
protected:
    QImage picture(const QStringList& args) {
        const QString out = dir.filePath(QStringLiteral("out.png"));
        QFile::remove(out);
        const ToolRun r = shot(QStringList{kRoute25} + args + QStringList{"-o", out});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return rgb(QImage(out));
    }
    QTemporaryDir dir;
};

TEST_F(Rid860Shot, StopsAreThePixelsOfTheProgramsOwnWindow) {
    // The program as a user drives it: route 00025 from the lists, the route
    // set with its lamp test, then the step button.
    Program program(QStringLiteral("rid860"));
    program.options().setText(OptId::Text2_0, QStringLiteral(DEMO_BUILT));
    program.start();
    const int digits[] = {0, 0, 0, 2, 5};
    for (int i = 0; i < 5; ++i)
        program.panel().SelectRouteDigit(i, digits[i]);
    program.panel().RouteSet(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !program.panel().Busy(); }, 20000)); // the lamp test
    ASSERT_EQ(program.routeState().RecordCount, 25);
    auto grab = [&] { return rgb(program.mainWindow().grab().toImage()); };

    const QImage first = grab();
    ASSERT_EQ(first.size(), QSize(624, 341));
    EXPECT_EQ(imageDifference(picture({"--stop", "1"}), first), QString());

    for (int k = 2; k <= 4; ++k)
        program.panel().Step(1);
    const QImage fourth = grab();
    EXPECT_NE(imageDifference(fourth, first), QString()); // fares and name moved on
    EXPECT_EQ(imageDifference(picture({"--stop", "4"}), fourth), QString());

    // The late-night switch applies from the next stop shown.
    program.controlPanel().Check2->setChecked(true);
    program.panel().Step(1);
    EXPECT_EQ(imageDifference(picture({"--stop", "5", "--late-night"}), grab()), QString());
    EXPECT_NE(imageDifference(picture({"--stop", "5"}), grab()), QString());
}

TEST_F(Rid860Shot, ASettingsFileAppliesAsItDoesInTheProgram) {
    // Green digits, labels counting from 0, the stop number in cell 10, the
    // late-night switch saved on (the command line still decides it).
    SettingsRecords r;
    r.options = OptionRecord::from(OptionValues(QDate::currentDate()));
    auto set = [&](OptId id, qint32 v) { r.options.numbers[static_cast<int>(id)] = v; };
    set(OptId::Command8_2, RGB(0, 255, 0));
    set(OptId::Combo2, 1);
    set(OptId::Check3_0, 1);
    set(OptId::Combo4_0, 9);
    r.ctrl.ScrollSpeed = 1;
    r.ctrl.LateNight = 1;
    const QString file = dir.filePath("user.in4");
    ASSERT_TRUE(writeAll(file, encodeSettings(r)));

    ModalAnswerer answerer; // a message of the load would otherwise wait for ever
    Program program(QStringLiteral("rid860"), file);
    program.start();
    EXPECT_EQ(answerer.messages(), QStringList());
    program.options().setText(OptId::Text2_0, QStringLiteral(DEMO_BUILT));
    program.controlPanel().Check2->setChecked(false);
    const int digits[] = {0, 0, 0, 2, 5};
    for (int i = 0; i < 5; ++i)
        program.panel().SelectRouteDigit(i, digits[i]);
    program.panel().RouteSet(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !program.panel().Busy(); }, 20000)); // the lamp test
    for (int k = 2; k <= 3; ++k)
        program.panel().Step(1);
    const QImage own = rgb(program.mainWindow().grab().toImage());

    const QImage withSettings = picture({"--stop", "3", "--settings", file});
    EXPECT_EQ(imageDifference(withSettings, own), QString());
    EXPECT_NE(imageDifference(withSettings, picture({"--stop", "3"})), QString());
    int green = 0;
    for (int y = 0; y < withSettings.height(); ++y)
        for (int x = 0; x < withSettings.width(); ++x)
            green += withSettings.pixel(x, y) == qRgb(0, 255, 0);
    EXPECT_GT(green, 100);

    EXPECT_EQ(shot({kRoute25, "--stop", "1", "--settings", dir.filePath("none.in4"), "-o",
                    dir.filePath("x.png")})
                  .exitCode,
              1);
}

// A settings file that reads but does not load (a scroll speed the panel's
// slider cannot take) is no picture with those settings.
TEST_F(Rid860Shot, ASettingsFileThatDoesNotLoadIsAFailure) {
    SettingsRecords r;
    r.options = OptionRecord::from(OptionValues(QDate::currentDate()));
    r.ctrl.ScrollSpeed = 0;
    const QString file = dir.filePath("bad.in4");
    ASSERT_TRUE(writeAll(file, encodeSettings(r)));
    const QString out = dir.filePath("bad.png");
    const ToolRun run = shot({kRoute25, "--stop", "1", "--settings", file, "-o", out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(file.toUtf8()) && run.err.contains("380"))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains('\r')) << "one line";
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(Rid860Shot, ALongNameAtAScrollTimeAndTheDisplayAtAScale) {
    // Stop 13's name takes 15 cells and scrolls; stop 2's fits.
    const QImage held = picture({"--stop", "13"});
    const QImage start = picture({"--stop", "13", "--scroll", "0"});
    const QImage later = picture({"--stop", "13", "--scroll", "20000"});
    EXPECT_NE(imageDifference(start, held), QString()) << "at 0 the name has not come in";
    EXPECT_NE(imageDifference(later, start), QString());
    EXPECT_NE(imageDifference(later, held), QString());
    EXPECT_EQ(
        imageDifference(picture({"--stop", "2", "--scroll", "20000"}), picture({"--stop", "2"})),
        QString())
        << "a name that fits stands still";

    const QImage twice = picture({"--stop", "13", "--scale", "2"});
    ASSERT_EQ(twice.size(), QSize(2 * 624, 2 * 341));
    int wrong = 0;
    for (int y = 0; y < twice.height(); ++y)
        for (int x = 0; x < twice.width(); ++x)
            wrong += twice.pixel(x, y) != held.pixel(x / 2, y / 2);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Rid860Shot, ANameThatScrollsStandsStillAtItsStart) {
    // Stop 13's name takes 15 cells; the program starts it off the right edge
    // of the line. The picture holds it with its first cell at the left.
    const QImage image = picture({"--stop", "13"});
    // The line's dot colour, as the first-start options set it.
    const QRgb dot = toQColor(OptionValues(QDate::currentDate()).colour(OptId::Command9_1)).rgb();
    int firstCell = 0, lastCells = 0;
    for (int y = 26; y < 26 + 56; ++y)
        for (int x = 140; x < 140 + 432; ++x)
            (x < 140 + 54 ? firstCell : lastCells) += image.pixel(x, y) == dot;
    EXPECT_GT(firstCell, 40);
    EXPECT_GT(lastCells, 7 * 40);
}

TEST_F(Rid860Shot, SheetHoldsEveryStopWithItsCaption) {
    const QImage sheet = picture({"--sheet", "--columns", "4"});
    const QSize tile(624, 341);
    ASSERT_EQ(sheet.size(), RouteShot::sheetSize(25, 4, tile));
    EXPECT_EQ(sheet.size(), QSize(8 + 4 * (624 + 8), 8 + 7 * (341 + 26 + 8)));

    auto tileAt = [&](int k) {
        const int col = (k - 1) % 4, row = (k - 1) / 4;
        return QPoint(8 + col * (tile.width() + 8), 8 + row * (tile.height() + 26 + 8));
    };
    auto inkIn = [&](const QRect& r) {
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ink += qGray(sheet.pixel(x, y)) < 128;
        return ink;
    };
    for (int k : {1, 13, 25}) {
        SCOPED_TRACE(k);
        const QPoint at = tileAt(k);
        EXPECT_EQ(
            imageDifference(sheet.copy(QRect(at, tile)), picture({"--stop", QString::number(k)})),
            QString());
        // The caption: the stop number, then the name, in the band under the picture.
        EXPECT_GT(inkIn(QRect(at.x() + 4, at.y() + tile.height(), 30, 26)), 0);
        EXPECT_GT(inkIn(QRect(at.x() + 40, at.y() + tile.height(), 300, 26)), 0);
    }
    // The rest of the last row stays empty.
    EXPECT_EQ(inkIn(QRect(tileAt(26), QSize(tile.width(), tile.height() + 26))), 0);
}

TEST(PngFile, PixelsComeBackAndAFailedWriteIsTold) {
    QImage image(37, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 50, (x * y) % 256));
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_EQ(WritePng(image, buffer), std::nullopt);
    EXPECT_EQ(imageDifference(rgb(QImage::fromData(buffer.data(), "png")), image), QString());

    QBuffer closed; // not open: every write fails
    EXPECT_NE(WritePng(image, closed), std::nullopt);
    EXPECT_NE(WritePng(QImage(), buffer), std::nullopt);
}

TEST(ModalAnswerer, ClosesAMessageBoxAndKeepsItsText) {
    ModalAnswerer answerer(5);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー！"), QStringLiteral("内容"),
                    QMessageBox::Ok);
    box.exec(); // returns only because the answerer closes it
    EXPECT_EQ(answerer.messages(), QStringList{QStringLiteral("エラー！: 内容")});
}

TEST_F(Rid860Shot, RefusesWhatItCannotDraw) {
    const QString out = dir.filePath("out.png");
    EXPECT_EQ(shot({kRoute25, "--stop", "26", "-o", out}).exitCode, 1);
    EXPECT_EQ(shot({dir.filePath("none.hy3"), "--stop", "1", "-o", out}).exitCode, 1);
    QFile cut(dir.filePath("cut.hy3"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(QByteArray("\x02\x00\x00\x00", 4));
    cut.close();
    const ToolRun damaged = shot({cut.fileName(), "--sheet", "-o", out});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(damaged.err.contains("cut.hy3")) << damaged.err.toStdString();
    for (const QStringList& args : {QStringList{kRoute25, "-o", out},
                                    {kRoute25, "--stop", "1", "--sheet", "-o", out},
                                    {kRoute25, "--stop", "0", "-o", out},
                                    {kRoute25, "--stop", "1", "--scale", "0", "-o", out},
                                    {kRoute25, "--stop", "1", "--scale", "5", "-o", out},
                                    {kRoute25, "--stop", "1", "--scroll", "-1", "-o", out},
                                    {kRoute25, "--sheet", "--scale", "2", "-o", out},
                                    {kRoute25, "--sheet"}})
        EXPECT_EQ(shot(args).exitCode, 2) << args.join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(shot({kRoute25, "--stop", "1", "-o", dir.filePath("no/such/folder.png")}).exitCode,
              1);
}

} // namespace
