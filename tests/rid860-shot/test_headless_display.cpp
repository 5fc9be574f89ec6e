// The display without a window against the program's own: the same route,
// options and presses must give the very pixels of the real main window,
// at every stop of every demo route.
#include "HeadlessDisplay.h"

#include "app/Program.h"
#include "fare/DataIo.h"
#include "fare/RouteSetUp.h"
#include "support/ImageDifference.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ProgramAndHeadless : public ::testing::Test {
protected:
    ProgramAndHeadless() { program.start(); }

    // Route `number` of the demo on both, as a route set leaves it.
    void setRoute(int number) {
        const QString path = QStringLiteral(DEMO_BUILT "/%1.hy3").arg(number);
        QByteArray bytes;
        ASSERT_EQ(ReadFareFile(path, bytes), std::nullopt);
        const int n = ParseFareData(bytes.constData(), bytes.size(), program.stopTable());
        program.routeState() =
            RouteSetState(program.routeState(), QString::number(number), 1, n,
                          RouteSetTicketDate(program.options(), QDate::currentDate()));
        RouteSetCells(program.mainWindow().display());
        ASSERT_EQ(headless.setRoute(bytes, QString::number(number)), std::nullopt);
        ASSERT_EQ(headless.stopCount(), n);
    }

    void showStop(int k) {
        program.routeState().CurrentIndex = static_cast<qint16>(k - 1);
        program.presentation().DispData(k);
        headless.showStop(k);
    }

    QString compared() {
        const QImage window =
            program.mainWindow().grab().toImage().convertToFormat(QImage::Format_RGB32);
        return imageDifference(window, headless.image());
    }

    // Both panels' own reactions, as the driver's presses run them.
    template <typename F> void onBothPanels(F press) {
        press(program.panel());
        press(headless.panel());
    }

    Program program{QStringLiteral("rid860")};
    HeadlessDisplay headless;
};

TEST_F(ProgramAndHeadless, EveryDemoStopAndTheLateNightFares) {
    for (int route : {1, 7, 25}) {
        setRoute(route);
        for (int k = 1; k <= headless.stopCount(); ++k) {
            SCOPED_TRACE(testing::Message() << "route " << route << " stop " << k);
            showStop(k);
            // As the stop is shown: a long name has not come in yet.
            EXPECT_EQ(compared(), QString());
            if (program.stopName().scrolling()) {
                program.stopName().holdAtStart();
                headless.holdAtStart();
                EXPECT_EQ(compared(), QString()) << "held at its start";
            }
        }
    }
    onBothPanels([](ControlPanel& p) { p.SetLateNight(true); });
    for (int k : {1, 2, 12, 25}) {
        SCOPED_TRACE(testing::Message() << "late night, stop " << k);
        showStop(k);
        EXPECT_EQ(compared(), QString());
    }
}

TEST_F(ProgramAndHeadless, TheLampTestAndALongNameOnItsWay) {
    setRoute(25);
    for (auto* cells : {static_cast<FareCellsPort*>(&program.mainWindow().display()),
                        static_cast<FareCellsPort*>(&headless.display())})
        for (int i = 1; i <= 40; ++i)
            cells->ResetDegit(i, true);
    for (StopNamePort* name : {static_cast<StopNamePort*>(&program.mainWindow().display()),
                               static_cast<StopNamePort*>(&headless.display())}) {
        name->setTsugiwaMode(0);
        name->SetChimei(QStringLiteral("系統選別中"));
    }
    EXPECT_EQ(compared(), QString()) << "the lamp test";

    // The program's name runs on its own timer; the still one is put where
    // the program's stands.
    onBothPanels([](ControlPanel& p) { p.SliderChanged(0, 400); });
    showStop(8);
    ASSERT_TRUE(program.stopName().scrolling());
    // However slowly a loaded machine runs the line's timer: once it has moved.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.stopName().textLeft() < 400; }, 10000));
    const float left = program.stopName().textLeft();
    headless.display().editStopName([&](StopNameLine& l) { l.placeText(left); });
    EXPECT_EQ(compared(), QString()) << "at " << left;
}

TEST_F(ProgramAndHeadless, EachBacklightModeBuiltInAndFromTheUsersPanels) {
    setRoute(1);
    showStop(3);
    QTemporaryDir dir;
    QImage large(640, 360, QImage::Format_RGB32);
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            large.setPixel(x, y, qRgb((x * 3) % 256, (y * 5) % 256, ((x + y) * 7) % 256));
    QImage small(300, 120, QImage::Format_RGB32);
    small.fill(qRgb(20, 90, 160));
    const QString largePath = dir.filePath(QStringLiteral("large.bmp"));
    const QString smallPath = dir.filePath(QStringLiteral("small.bmp"));
    ASSERT_TRUE(large.save(largePath));
    ASSERT_TRUE(small.save(smallPath));

    for (int mode : {0, 1, 2}) {
        onBothPanels([mode](ControlPanel& p) { p.Option4_Click(mode); });
        EXPECT_EQ(compared(), QString()) << "built-in, mode " << mode;
    }
    for (OptionValues* o : {&program.options(), &headless.options()}) {
        for (OptId id : {OptId::Option3_1, OptId::Option3_6, OptId::Option3_2, OptId::Option3_5})
            o->setNumber(id, 1);
        o->setText(OptId::txtSelectPanel_0, largePath);
        o->setText(OptId::txtSelectPanel_1, smallPath);
        o->setText(OptId::txtSelectPanel_2, largePath);
    }
    for (int mode : {0, 1, 2}) {
        onBothPanels([mode](ControlPanel& p) { p.Option4_Click(mode); });
        EXPECT_EQ(compared(), QString()) << "the user's panel, mode " << mode;
    }
    EXPECT_EQ(headless.messages(), QStringList());
}

// The panel's own route set on the trip's clock: the lamp test lasts its
// three seconds of that clock, and what it leaves is what the tools' set-up
// of the same route shows.
TEST(HeadlessDisplay, ARouteSetRunsOnTheTripsClock) {
    HeadlessDisplay trip;
    trip.options().setText(OptId::Text2_0, QStringLiteral(DEMO_BUILT));
    const int digits[] = {0, 0, 0, 2, 5};
    for (int i = 0; i < 5; ++i)
        trip.panel().SelectRouteDigit(i, digits[i]);
    trip.panel().RouteSet(0);
    for (qint64 at : {0, 1500, 2999}) {
        trip.tripClock().advanceTo(at);
        for (int n = 1; n <= 40; ++n)
            ASSERT_EQ(trip.state().cell(n).Value(), DegitValue(QStringLiteral("8888")))
                << at << " ms, cell " << n;
    }
    trip.tripClock().advanceTo(3000);
    trip.tripClock().runUntilIdle();
    ASSERT_EQ(trip.routeState().RecordCount, 25);
    EXPECT_EQ(trip.routeState().currentStop(), 1);

    HeadlessDisplay still;
    QByteArray bytes;
    ASSERT_EQ(ReadFareFile(QStringLiteral(DEMO_BUILT "/25.hy3"), bytes), std::nullopt);
    ASSERT_EQ(still.setRoute(bytes, QStringLiteral("00025")), std::nullopt);
    still.showStop(1);
    EXPECT_EQ(imageDifference(trip.image(), still.image()), QString());
}

} // namespace
