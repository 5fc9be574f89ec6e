// The scroll of a long name, on a clock the test moves.
#include "ChimeiTestSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
// From the sanitizer runtime; its header does not ship with every compiler.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <cmath>

namespace {

const QString LongName = QStringLiteral("東京駅八重洲口前停留所"); // 11 units, 594 px
const QString ShortName = QStringLiteral("東京");

constexpr double Frame = 1000.0 / 60.0;

} // namespace

TEST(ChimeiScroller, DistancePerCycle) {
    struct Case {
        qint16 speed;
        double perCycle;
    };
    const Case cases[] = {{1, 0.005}, {5, 0.025}, {199, 0.995}, {200, 2}, {1000, 10}, {2000, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Speed " << c.speed);
        ChimeiScroller s;
        s.start();
        const ChimeiScroller::Inputs in{c.speed, 1500, false, 10000};
        // Only the whole part of Speed/200 is taken before the first placing.
        const auto first = s.cycle(in);
        EXPECT_DOUBLE_EQ(s.pos(), 432 - c.speed / 200);
        EXPECT_FLOAT_EQ(first.leftEdge, float(432 - c.speed / 200));
        for (int k = 1; k <= 10; ++k) {
            const auto step = s.cycle(in);
            EXPECT_EQ(step.next, ChimeiScroller::Next::Frame);
            EXPECT_NEAR(s.pos(), 432 - c.speed / 200 - k * c.perCycle, 1e-9);
            EXPECT_FLOAT_EQ(step.leftEdge, float(s.pos()));
        }
    }
}

TEST(ChimeiScroller, StopEndsAtTheNextCycleAtLeftEdgeZero) {
    ChimeiScroller s;
    s.start();
    s.cycle({200, 0, false, 600});
    const auto step = s.cycle({200, 0, true, 600});
    EXPECT_EQ(step.next, ChimeiScroller::Next::Ended);
    EXPECT_EQ(step.leftEdge, 0.0f);
    EXPECT_FALSE(s.running());
    EXPECT_DOUBLE_EQ(s.pos(), 431); // the stop check comes before the real part
}

TEST(ChimeiScroll, FirstCycleRunsAtOnceAndThenOncePerFrame) {
    Line line;
    line.el.setSpeed(200);
    line.el.SetChimei(LongName);
    EXPECT_EQ(line.el.textLeft(), 432.0f);
    EXPECT_DOUBLE_EQ(line.clock->delay(), 0);
    ASSERT_TRUE(line.clock->step());
    EXPECT_FLOAT_EQ(line.el.textLeft(), 431);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_NEAR(line.clock->delay(), Frame, 1e-9);
        ASSERT_TRUE(line.clock->step());
        EXPECT_FLOAT_EQ(line.el.textLeft(), 431 - 2 * k);
    }
    // What the window shows follows the surface: the first unit's dots
    // start where the surface is.
    const auto cols = litColumns(shot(line.el), rgbOf(line.el.ForeColor()));
    ASSERT_FALSE(cols.empty());
    EXPECT_GE(cols.front(), 421);
}

TEST(ChimeiScroll, SpeedZeroBecomesOne) {
    Line line;
    line.el.setSpeed(0);
    line.el.SetChimei(LongName);
    EXPECT_EQ(line.el.Speed(), 1);
    line.clock->step();
    line.clock->step();
    EXPECT_FLOAT_EQ(line.el.textLeft(), 432 - 0.005f);
}

TEST(ChimeiScroll, NameThatLeftThePausesThenComesInFromTheRight) {
    struct Case {
        qint32 wait;
        double pause;
    };
    for (const Case& c : {Case{1500, 1500}, Case{0, 0}, Case{-40, 0}}) {
        SCOPED_TRACE(testing::Message() << "ScrollStartWait " << c.wait);
        Line line;
        line.el.setSpeed(2000);
        line.el.setScrollStartWait(c.wait);
        line.el.SetChimei(LongName);
        const float width = float(line.el.textWidth());
        ASSERT_EQ(width, 594.0f);
        int cycles = 0;
        float last = 432;
        while (line.clock->step()) {
            ++cycles;
            if (line.el.textLeft() > last)
                break; // wrapped
            last = line.el.textLeft();
            ASSERT_LT(cycles, 100);
        }
        // 422, 402, ... ; the first placing at or beyond -594 wraps.
        EXPECT_EQ(cycles, 52);
        EXPECT_GT(last, -width);
        EXPECT_EQ(line.el.textLeft(), 432.0f);
        EXPECT_NEAR(line.clock->delay(), c.pause, 1e-9);
        // After the pause both parts of the distance apply before the placing.
        ASSERT_TRUE(line.clock->step());
        EXPECT_FLOAT_EQ(line.el.textLeft(), 412);
        EXPECT_NEAR(line.clock->delay(), Frame, 1e-9);
    }
}

TEST(ChimeiScroll, SliderChangeTakesEffectInTheNextCycle) {
    Line line;
    line.el.setSpeed(200);
    line.el.SetChimei(LongName);
    line.clock->step();
    line.clock->step();
    EXPECT_FLOAT_EQ(line.el.textLeft(), 429);
    line.el.setSpeed(1000);
    line.clock->step();
    EXPECT_FLOAT_EQ(line.el.textLeft(), 419);
    line.el.setScrollStartWait(70);
    while (line.el.textLeft() < 432)
        ASSERT_TRUE(line.clock->step());
    EXPECT_NEAR(line.clock->delay(), 70, 1e-9);
}

TEST(ChimeiScroll, FittingNameSetDuringAScrollStandsAtItsPlace) {
    Line line;
    line.el.setSpeed(2000);
    line.el.SetChimei(LongName);
    for (int i = 0; i < 20; ++i)
        line.clock->step();
    ASSERT_FLOAT_EQ(line.el.textLeft(), 42);
    line.el.SetChimei(ShortName);
    EXPECT_EQ(line.el.textLeft(), 0.0f);
    ASSERT_TRUE(line.clock->step());
    EXPECT_FALSE(line.el.scrolling());
    EXPECT_FALSE(line.clock->pending.has_value());
    EXPECT_EQ(line.el.textLeft(), 0.0f);
    const auto cols = litColumns(shot(line.el), rgbOf(line.el.ForeColor()));
    ASSERT_FALSE(cols.empty());
    EXPECT_GE(cols.front(), 135); // two units at 135 and 243
    EXPECT_LT(cols.back(), 243 + 54);
}

TEST(ChimeiScroll, FittingNameSetDuringThePauseEndsTheScrollAfterIt) {
    Line line;
    line.el.setSpeed(2000);
    line.el.SetChimei(LongName);
    while (line.el.textLeft() < 432 || line.clock->delay() < 1000)
        ASSERT_TRUE(line.clock->step());
    line.el.SetChimei(ShortName);
    EXPECT_EQ(line.el.textLeft(), 0.0f);
    line.clock->step();
    EXPECT_FALSE(line.el.scrolling());
    EXPECT_EQ(line.el.textLeft(), 0.0f);
}

TEST(ChimeiScroll, OnlyTheNewestNameMoves) {
    Line line;
    line.el.setSpeed(200);
    line.el.SetChimei(LongName);
    for (int i = 0; i < 30; ++i)
        line.clock->step();
    line.el.SetChimei(QStringLiteral("新宿駅西口バスターミナル"));
    EXPECT_EQ(line.el.textLeft(), 432.0f);
    EXPECT_DOUBLE_EQ(line.clock->delay(), 0);
    line.clock->step();
    EXPECT_FLOAT_EQ(line.el.textLeft(), 431); // started afresh
    EXPECT_EQ(line.el.textWidth(), 12 * 54);
}

TEST(ChimeiScroll, EmptyTextLeavesTheScrollRunning) {
    Line line;
    line.el.setSpeed(200);
    line.el.SetChimei(LongName);
    line.clock->step();
    line.el.SetChimei(QString());
    EXPECT_TRUE(line.el.scrolling());
    line.clock->step();
    EXPECT_FLOAT_EQ(line.el.textLeft(), 429);
    EXPECT_EQ(line.el.textWidth(), 594); // the blank surface keeps its width
    EXPECT_TRUE(litColumns(shot(line.el), rgbOf(line.el.ForeColor())).empty());
}

// The window's own pixels (not a grab, which paints afresh) must match what
// the line renders, in every part of a pass: entering, across, leaving,
// after the wrap, and when the line stands inside a larger window.
TEST(ChimeiScroll, WindowShowsTheSurfaceWhereverItStands) {
    for (const QPoint at : {QPoint(0, 0), QPoint(37, 11)}) {
        SCOPED_TRACE(testing::Message() << "at " << at.x() << "," << at.y());
        QWidget window;
        window.resize(520, 90);
        FakeClock* clock = new FakeClock;
        ChimeiCtl_DX el(&window, std::unique_ptr<ChimeiClock>(clock));
        el.move(at);
        el.setTsugiwaMode(1);
        el.setSpeed(1000); // 10 pixels a cycle, with a whole and a half part
        el.setScrollStartWait(0);
        window.show();
        el.SetChimei(LongName);
        const auto onScreen = [&] {
            QCoreApplication::processEvents();
            return window.screen()
                ->grabWindow(window.winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32)
                .copy(QRect(at, el.size()));
        };
        const QRgb fore = rgbOf(el.ForeColor());
        int lit = 0;
        float last = 432;
        for (int cycle = 0; cycle < 120; ++cycle) {
            ASSERT_TRUE(clock->step());
            SCOPED_TRACE(testing::Message() << "left edge " << el.textLeft());
            const QImage shown = onScreen();
            ASSERT_EQ(shown, shot(el));
            if (!litColumns(shown, fore).empty())
                ++lit;
            if (el.textLeft() > last)
                break; // checked once more after the wrap
            last = el.textLeft();
        }
        EXPECT_GT(lit, 50);
        EXPECT_EQ(el.textLeft(), 432.0f);
        // A name that fits, and a blank line, replace what scrolled.
        el.SetChimei(ShortName);
        clock->step();
        EXPECT_EQ(onScreen(), shot(el));
        EXPECT_FALSE(litColumns(onScreen(), fore).empty());
        el.SetChimei(QString());
        EXPECT_EQ(onScreen(), shot(el));
        EXPECT_TRUE(litColumns(onScreen(), fore).empty());
    }
}

// Values as a damaged settings file may hold them; reading applies no checks.
TEST(ChimeiScroll, ExtremeSpeedsNeitherCrashNorRunAway) {
    for (qint64 speed : {32767LL, -32768LL, -5LL, 100000LL}) {
        SCOPED_TRACE(speed);
        Line line;
        line.el.ReadProperties({{"Speed", speed}, {"ScrollStartWait", -2147483647LL - 1}});
        line.el.SetChimei(LongName);
        for (int i = 0; i < 20000; ++i)
            ASSERT_TRUE(line.clock->step());
        EXPECT_TRUE(line.el.scrolling());
        EXPECT_TRUE(std::isfinite(line.el.textLeft()));
        EXPECT_GE(line.clock->delay(), 0);
        if (line.el.Speed() > 0) {
            EXPECT_LE(line.el.textLeft(), 432.0f);
        }
        // A name set now still ends the scroll and stands at its place.
        line.el.SetChimei(ShortName);
        line.clock->step();
        EXPECT_FALSE(line.el.scrolling());
        EXPECT_EQ(line.el.textLeft(), 0.0f);
    }
}

namespace {

// Bytes the heap holds for live allocations (not what the allocator keeps
// cached, nor what a sanitizer keeps in quarantine).
long long heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
#endif
}

} // namespace

// Names set one after another from window events while the line scrolls on
// its real timer: each call returns, nothing nests, nothing accumulates.
TEST(ChimeiScroll, TenThousandNamesLeaveStackAndMemoryFlat) {
    ChimeiCtl_DX el;
    el.setTsugiwaMode(1);
    el.setSpeed(2000);
    el.setScrollStartWait(0);
    el.show();
    const QString names[] = {LongName, QStringLiteral("新宿駅西口バスターミナル"),
                             QStringLiteral("市役所前")};
    // Warm up the font caches and the surface before measuring.
    for (const QString& n : names)
        el.SetChimei(n);
    const long long before = heapInUse();

    QEventLoop loop;
    int left = 10000;
    quintptr lowest = ~quintptr(0), highest = 0;
    int moved = 0;
    float lastLeft = el.textLeft();
    std::function<void()> next = [&] {
        char marker;
        lowest = std::min(lowest, quintptr(&marker));
        highest = std::max(highest, quintptr(&marker));
        if (el.textLeft() != lastLeft)
            ++moved;
        el.SetChimei(names[left % 3]);
        lastLeft = el.textLeft();
        if (--left == 0)
            loop.quit();
        else
            QTimer::singleShot(0, next);
    };
    QTimer::singleShot(0, next);
    loop.exec();

    EXPECT_LT(highest - lowest, 1024u) << "handlers nest";
    EXPECT_LT(heapInUse() - before, 8LL << 20) << "bytes grown";
    EXPECT_GT(moved, 0) << "the scroll timer never ran between the names";

    // The last name still scrolls on the real clock.
    el.SetChimei(LongName);
    QElapsedTimer t;
    t.start();
    while (el.textLeft() > 300 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_LE(el.textLeft(), 300);
}
