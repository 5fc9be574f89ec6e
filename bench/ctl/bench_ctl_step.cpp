// One press of "データ送り" on the real program, from the click to the moment
// both the fare cells and the stop-name line have painted: the graph main()
// builds, demo route 1 set from the keypad, offscreen platform.
//
// What one sample holds: QTest::mouseClick on Command2(1) (press and release
// delivered to the button, its clicked reaction: the step sound, the fares
// into the 40 cells, the stop name drawn as dots, and the event passes the
// presentation itself runs), then passes of the event loop until a paint
// event has been delivered both to the main window and to the stop-name
// line. The main window paints the fare cells itself, all the changed ones
// in one pass.
#include "Headless.h"
#include "app/Program.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

Program* program = nullptr;

// Notes paint events delivered to the widgets it watches.
class PaintSeen : public QObject {
public:
    bool seen = false;
    void watch(QWidget* w) {
        w->installEventFilter(this);
        for (QWidget* c : w->findChildren<QWidget*>())
            c->installEventFilter(this);
    }
    // The widget's own paints, not its children's.
    void watchOnly(QWidget* w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

double medianMs = -1;
double previewMedianMs = -1;

// The full demo plugin chosen and the preview on and open, as the options
// page and Check4 leave them; or all of it off again.
void setPreview(Program& p, bool on) {
    const QString plugin = QStringLiteral(RID_DEMO_DATA "/full.4SP");
    PlginInfo info;
    if (on && p.ticketHost().GetPlgInfo(plugin, info)) {
        p.ticketPanel().SetCompanies(p.ticketHost().CorpNames(plugin));
        p.ticketPanel().SetPreviewSize(info.field(2), info.field(3));
    }
    p.options().setNumber(OptId::chkUseSeiriPrev, on ? 1 : 0);
    p.options().setText(OptId::txtSeiriPlgDir, on ? plugin : QString());
    p.panel().SetPreviewOpen(on);
    QCoreApplication::processEvents();
}

void stepClickToPainted(benchmark::State& state, bool preview, double& median) {
    Program& p = *program;
    setPreview(p, preview);
    QWidget* forward = p.controlPanel().Command2[1];
    PaintSeen cells;
    cells.watchOnly(&p.mainWindow());
    PaintSeen name;
    name.watch(&p.stopName());
    // With the preview on, the ticket's surface must have painted too.
    PaintSeen ticket;
    ticket.watch(p.controlPanel().Preview());
    ticket.seen = !preview;

    std::vector<double> ms;
    QElapsedTimer t;
    for (auto _ : state) {
        cells.seen = name.seen = false;
        ticket.seen = !preview;
        t.start();
        QTest::mouseClick(forward, Qt::LeftButton);
        while (!(cells.seen && name.seen && ticket.seen) && t.elapsed() < 5000)
            QCoreApplication::processEvents();
        const double elapsed = double(t.nsecsElapsed()) / 1e6;
        if (!(cells.seen && name.seen && ticket.seen)) {
            state.SkipWithError("the cells, the stop name or the ticket did not paint within 5 s");
            break;
        }
        state.SetIterationTime(elapsed / 1e3);
        ms.push_back(elapsed);

        // Back to the first stop once the last is reached, out of the clock.
        RouteState& route = p.routeState();
        if (route.CurrentIndex >= route.RecordCount - 1) {
            route.CurrentIndex = 0;
            p.presentation().DispData(1);
            QCoreApplication::processEvents();
        }
    }
    setPreview(p, false);
    if (ms.empty())
        return;
    median = percentile(ms, 0.5);
    state.counters["median_ms"] = median;
    state.counters["p90_ms"] = percentile(ms, 0.9);
    state.counters["max_ms"] = percentile(ms, 1.0);
}
void BM_DataStepClickToPainted(benchmark::State& state) {
    stepClickToPainted(state, false, medianMs);
}
BENCHMARK(BM_DataStepClickToPainted)
    ->UseManualTime()
    ->Iterations(330) // 30 passes over the eleven steps of the demo route
    ->Unit(benchmark::kMillisecond);

// The same with the ticket preview drawn by the full demo plugin at each stop.
void BM_DataStepWithTicketPreview(benchmark::State& state) {
    stepClickToPainted(state, true, previewMedianMs);
}
BENCHMARK(BM_DataStepWithTicketPreview)
    ->UseManualTime()
    ->Iterations(330)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::useHeadlessDefaults();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);

    // The fare-data folder of the first-start options is the current one.
    QDir::setCurrent(QStringLiteral(RID_DEMO_DATA));
    Program p(QStringLiteral("rid860"));
    program = &p;
    p.start();
    QCoreApplication::processEvents();
    ControlPanel& panel = p.panel();
    panel.KeypadKey(ControlPanel::kKeyRouteMode);
    panel.KeypadKey(1);
    panel.RouteSet(1);
    // The route set's 3 s lamp test, on the event loop.
    QElapsedTimer lamp;
    lamp.start();
    while (panel.Busy() && lamp.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (p.routeState().RecordCount != 12 || !p.controlPanel().Command2[1]->isEnabled()) {
        std::fprintf(stderr, "demo route 1 did not load from %s\n", RID_DEMO_DATA);
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (medianMs >= 0)
        std::printf("data step, click to cells and stop name painted: median %.2f ms (goal: at "
                    "most 5)\n",
                    medianMs);
    if (previewMedianMs >= 0)
        std::printf("data step with the ticket preview on, click to cells, stop name and ticket "
                    "painted: median %.2f ms (goal: at most 5)\n",
                    previewMedianMs);
    return 0;
}
