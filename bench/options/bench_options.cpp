// The options' two costs the user waits for, on the graph main() builds,
// offscreen platform:
//
// LoadSettings of a full settings file (every path set, every option off its
// first-start value, 40 cell formats): one sample is LoadSettings itself
// (read, decode, the cells, the options with their reactions, the panel, the
// main window, SetProp) plus event passes until the main window's fare cell 1
// and the stop-name line have painted what SetProp changed.
//
// Opening the options window: from the click on "設定..." to the first paint
// of the page in front. The first opening builds the window and is reported
// on its own; the samples are the openings after it. OK closes the window
// between samples, out of the clock.
#include "Headless.h"
#include "app/Program.h"
#include "options/frmOption.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

Program* program = nullptr;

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
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

double loadMedian = -1, openMedian = -1, firstOpenMs = -1;

void BM_LoadSettingsFullFile(benchmark::State& state) {
    Program& p = *program;
    PaintSeen cells, name;
    cells.watchOnly(&p.mainWindow());
    name.watch(&p.stopName());
    std::vector<double> ms;
    QElapsedTimer t;
    int flip = 0;
    for (auto _ : state) {
        // Alternate the digit background so that every load changes pixels.
        p.mainWindow().display().editCell(
            1, [&](DegitCell& c) { c.setBackColor((++flip & 1) ? RGB(1, 2, 3) : RGB(3, 2, 1)); });
        p.stopName().setBackColor((flip & 1) ? RGB(1, 2, 3) : RGB(3, 2, 1));
        QCoreApplication::processEvents();
        cells.seen = name.seen = false;
        t.start();
        p.settings().LoadSettings();
        while (!(cells.seen && name.seen) && t.elapsed() < 5000)
            QCoreApplication::processEvents();
        const double elapsed = double(t.nsecsElapsed()) / 1e6;
        if (!(cells.seen && name.seen)) {
            state.SkipWithError("no repaint within 5 s");
            break;
        }
        state.SetIterationTime(elapsed / 1e3);
        ms.push_back(elapsed);
    }
    if (ms.empty())
        return;
    loadMedian = percentile(ms, 0.5);
    state.counters["median_ms"] = loadMedian;
    state.counters["p90_ms"] = percentile(ms, 0.9);
}
BENCHMARK(BM_LoadSettingsFullFile)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// One opening: click, wait inside the modal loop for the page's paint, OK.
double openOnce(Program& p) {
    QElapsedTimer t;
    double elapsed = -1;
    PaintSeen page;
    bool watching = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        frmOption& w = p.optionsWindow().window();
        if (!watching) {
            page.watch(w.findChild<QGroupBox*>(QStringLiteral("Frame1(0)")));
            watching = true;
        }
        if (page.seen || t.elapsed() > 5000) {
            elapsed = page.seen ? double(t.nsecsElapsed()) / 1e6 : -1;
            poll.stop();
            static_cast<QPushButton*>(w.control(QStringLiteral("Command4")))->click();
        }
    });
    t.start();
    poll.start();
    QTest::mouseClick(p.controlPanel().Command4, Qt::LeftButton);
    return elapsed;
}

void BM_OpenOptionsWindow(benchmark::State& state) {
    Program& p = *program;
    std::vector<double> ms;
    for (auto _ : state) {
        const double elapsed = openOnce(p);
        if (elapsed < 0) {
            state.SkipWithError("the options page did not paint within 5 s");
            break;
        }
        state.SetIterationTime(elapsed / 1e3);
        ms.push_back(elapsed);
    }
    if (ms.empty())
        return;
    openMedian = percentile(ms, 0.5);
    state.counters["median_ms"] = openMedian;
    state.counters["p90_ms"] = percentile(ms, 0.9);
    state.counters["first_ms"] = firstOpenMs;
}
BENCHMARK(BM_OpenOptionsWindow)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// A full file, written by the program itself from options off their first start.
void writeFullFile(Program& p) {
    OptionsLogic& o = p.optionsLogic();
    for (const OptionDef& d : optionCatalogue()) {
        switch (d.kind) {
        case OptKind::Text:
            if (d.id != OptId::Label10)
                o.setText(d.id, QStringLiteral("/home/運転士/データ/%1").arg(d.name));
            break;
        case OptKind::Colour:
            o.set(d.id, static_cast<qint32>(RGB(10 + int(d.id), 200, 30)));
            break;
        case OptKind::ListPos:
            o.set(d.id, d.maxIndex);
            break;
        case OptKind::Check:
            o.set(d.id, 1 - d.firstStart);
            break;
        case OptKind::Choice:
            if (d.firstStart == 0)
                o.set(d.id, -1);
            break;
        }
    }
    for (int i = 1; i <= 40; ++i)
        p.mainWindow().display().editCell(
            i, [i](DegitCell& c) { c.setZeroMode(static_cast<qint16>(i % 3)); });
    p.settings().SaveSettings();
}

} // namespace

int main(int argc, char** argv) {
    bench::useHeadlessDefaults();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rid860.in4"));
    {
        Program writer(QStringLiteral("rid860"), path);
        writer.start();
        writeFullFile(writer);
    }
    Program p(QStringLiteral("rid860"), path);
    program = &p;
    p.start();
    QCoreApplication::processEvents();
    if (p.options().number(OptId::Combo2) != 11) {
        std::fprintf(stderr, "the full settings file did not load\n");
        return 1;
    }
    firstOpenMs = openOnce(p);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("LoadSettings of a full file, to the repaint: median %.2f ms (goal: at most 5)\n",
                loadMedian);
    std::printf("options window, click to first page painted: first opening %.2f ms, "
                "later openings median %.2f ms (goal: at most 30)\n",
                firstOpenMs, openMedian);
    return 0;
}
