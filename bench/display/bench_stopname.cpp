// Cost of drawing a stop name, and of keeping a long one scrolling.
#include "display/ChimeiCtl_DX.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// 18 units; with the prefix the surface is 1,080 pixels wide.
const QString LongName = QStringLiteral("東京駅八重洲口前丸の内北口行きバス停");

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class CountingClock : public ChimeiQtClock {
public:
    long wakes = 0;
    void wakeAt(double ms) override {
        ++wakes;
        ChimeiQtClock::wakeAt(ms);
    }
};

// A clock whose wake-ups the reference loop runs itself.
class ManualClock : public ChimeiClock {
public:
    double nowMs() const override { return 0; }
    void wakeAt(double) override {}
    void cancel() override {}
    void run() { fire(); }
};

void BM_SetChimei18UnitsWithPrefix(benchmark::State& state) {
    ChimeiCtl_DX el;
    el.setTsugiwaMode(1);
    el.SetChimei(LongName);
    for (auto _ : state)
        el.SetChimei(LongName);
    el.SetChimei(QString());
}
BENCHMARK(BM_SetChimei18UnitsWithPrefix)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

struct Usage {
    double cpuFraction;
    double cyclesPerSecond;
};

// The long name with the prefix, scrolling without a pause between passes.
void startScrolling(ChimeiCtl_DX& el, qint16 speed) {
    el.setTsugiwaMode(1);
    el.setSpeed(speed);
    el.setScrollStartWait(0);
    el.show();
    QCoreApplication::processEvents();
    el.SetChimei(LongName);
}

// The element as the program runs it: one cycle per display frame.
Usage timerDriven(double seconds, qint16 speed) {
    auto* clock = new CountingClock;
    ChimeiCtl_DX el(nullptr, std::unique_ptr<ChimeiClock>(clock));
    startScrolling(el, speed);
    const long wakes0 = clock->wakes;
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double w = double(wall.nsecsElapsed()) / 1e9;
    return {(cpuSeconds() - cpu0) / w, double(clock->wakes - wakes0) / w};
}

// The blocking design: pending events, a cycle (which moves the surface), a
// 1 ms sleep, a repaint, pending events. That design paints once a cycle,
// while the element's own cycle paints the moved surface at once; with
// updates held off during the move, Refresh's is the one paint. The design's
// two event passes between the stop check and the next move (nothing but
// arithmetic between them) are one pass here.
Usage reference(double seconds, qint16 speed) {
    auto* clock = new ManualClock;
    ChimeiCtl_DX el(nullptr, std::unique_ptr<ChimeiClock>(clock));
    startScrolling(el, speed);
    long cycles = 0;
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    while (wall.nsecsElapsed() < qint64(seconds * 1e9)) {
        QCoreApplication::processEvents();
        el.setUpdatesEnabled(false);
        clock->run();
        el.setUpdatesEnabled(true);
        QThread::msleep(1);
        el.Refresh();
        QCoreApplication::processEvents();
        ++cycles;
    }
    const double w = double(wall.nsecsElapsed()) / 1e9;
    return {(cpuSeconds() - cpu0) / w, double(cycles) / w};
}

// What waking 60 times a second costs with nothing to do: the share of the
// element's figure that no drawing can remove.
Usage emptyFrames(double seconds) {
    ChimeiQtClock clock;
    long wakes = 0;
    double next = clock.nowMs();
    clock.setHandler([&] {
        ++wakes;
        next += 1000.0 / ChimeiCtl_DX::CyclesPerSecond;
        clock.wakeAt(next);
    });
    clock.wakeAt(next);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    clock.cancel();
    const double w = double(wall.nsecsElapsed()) / 1e9;
    return {(cpuSeconds() - cpu0) / w, double(wakes) / w};
}

void BM_ScrollFor10s(benchmark::State& state) {
    for (auto _ : state) {
        const auto speed = qint16(state.range(0));
        const Usage mine = timerDriven(10, speed);
        const Usage ref = reference(10, speed);
        state.counters["cpu_pct"] = 100 * mine.cpuFraction;
        state.counters["cycles_per_s"] = mine.cyclesPerSecond;
        state.counters["ref_cpu_pct"] = 100 * ref.cpuFraction;
        state.counters["ref_cycles_per_s"] = ref.cyclesPerSecond;
        state.counters["cpu_vs_ref"] = mine.cpuFraction / ref.cpuFraction;
    }
}
// Speed 200 moves the name 2 pixels a cycle, so every cycle repaints; at the
// default Speed 5 a repaint comes every 40 cycles.
BENCHMARK(BM_ScrollFor10s)->Arg(200)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

void BM_EmptyFrameTimerFor10s(benchmark::State& state) {
    for (auto _ : state) {
        const Usage idle = emptyFrames(10);
        state.counters["cpu_pct"] = 100 * idle.cpuFraction;
        state.counters["cycles_per_s"] = idle.cyclesPerSecond;
    }
}
BENCHMARK(BM_EmptyFrameTimerFor10s)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
