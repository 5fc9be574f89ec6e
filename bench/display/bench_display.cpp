// One stop shown on all 40 fare cells, against 40 QLCDNumber widgets of the
// same size each given a new four-digit value; both painted, each cell of
// the main window and each widget rendered into the same image so that
// neither side can skip its paint.
#include "display/DisplayScene.h"
#include "display/Form1.h"
#include "fare/FarePresentation.h"
#include "settings/OptionValues.h"
#include "support/PortDoubles.h"
#include "support/RatioReporter.h"

#include <QApplication>
#include <QLCDNumber>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Takes the stop-name calls and does nothing with them, so that the timing holds no stop-name
// drawing.
struct Quiet : StopNamePort {
    int TsugiwaMode() const override { return 0; }
    void setTsugiwaMode(int) override {}
    void SetChimei(const QString&) override {}
};

void BM_DispData40Cells(benchmark::State& st) {
    StopTable table;
    // Both stops get four-digit values in columns 3 to 152, from 1007 (k = 1, i = 1) to 3050 (k =
    // 2, i = 150). In any one column the two stops differ by 1000, so a change of stop changes
    // every value.
    for (int k = 1; k <= 2; ++k)
        for (int i = 1; i <= 150; ++i)
            SetStopData(table, k, i + 2, static_cast<qint16>(1000 * k + 7 * i));
    RouteState state;
    state.Section = 1;
    OptionValues options;
    Form1 form;
    form.show();
    DisplayStateWriter& cells = form.display();
    Quiet q;
    NoTicketPreview preview;
    SystemClock clock;
    FarePresentation p(table, state, options, {cells, q, preview, clock});
    QImage target(52, 20, QImage::Format_RGB32);
    int stop = 1;
    for (auto _ : st) {
        p.DispData(stop);
        // Cells count from 1. The region's top left corner lands on the image's origin, so a 52 x
        // 20 image is enough wherever the cell lies in the form.
        for (int i = 1; i <= 40; ++i)
            form.render(&target, QPoint(), QRegion(DisplayScene::cellRect(form.state(), i)));
        // Alternates 1 and 2, so no pass shows the stop that is already up.
        stop = 3 - stop;
    }
}
BENCHMARK(BM_DispData40Cells)->Unit(benchmark::kMicrosecond);

void BM_QLCDNumber40Cells(benchmark::State& st) {
    QWidget window;
    window.resize(624, 341);
    std::vector<QLCDNumber*> lcds;
    for (int i = 0; i < 40; ++i) {
        // The window owns the widgets as their parent; the vector only borrows them.
        auto* l = new QLCDNumber(4, &window);
        l->setSegmentStyle(QLCDNumber::Filled);
        // Ten to a row, four rows: the last (i = 39) lies at 553, 247 and ends inside the 624 x
        // 341 window.
        l->setGeometry(40 + 57 * (i % 10), 124 + 41 * (i / 10), 52, 20);
        lcds.push_back(l);
    }
    window.show();
    QImage target(52, 20, QImage::Format_RGB32);
    int stop = 1;
    for (auto _ : st) {
        for (int i = 0; i < 40; ++i) {
            // The same numbers as the stop table's: 1007 for the first widget at stop 1, 2280 for
            // the last at stop 2.
            lcds[static_cast<size_t>(i)]->display(1000 * stop + 7 * (i + 1));
            lcds[static_cast<size_t>(i)]->render(&target);
        }
        stop = 3 - stop;
    }
}
BENCHMARK(BM_QLCDNumber40Cells)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed; a platform
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Looked up by the registered function names, so renaming a benchmark means changing its
    // string here too.
    const auto ours = reporter.time("BM_DispData40Cells");
    const auto lcd = reporter.time("BM_QLCDNumber40Cells");
    // A filter on the command line can leave either one out, and then no ratio is printed. Below
    // 1, DispData is the faster.
    if (ours && lcd)
        std::printf("ratio DispData / QLCDNumber: %.3f (%.1f us per QLCDNumber cell)\n",
                    *ours / *lcd, *lcd / 40.0);
    benchmark::Shutdown();
    return 0;
}
