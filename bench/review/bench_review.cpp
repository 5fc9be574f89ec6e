// hy3tool lint, rid860-shot --sheet and hy3tool table's PDF on the longest
// route a fare file holds.
#include "FareTablePdf.h"
#include "PngFile.h"
#include "RouteLint.h"
#include "RouteShot.h"

#include "LongRoute.h"
#include "fare/DataIo.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times two jobs on the route at this path: linting it, and drawing it as a sheet that is then
// encoded as PNG. Each benchmark does its one-time preparation before its loop, so the reported
// time covers only the repeated work.
QString routeFile;

void BM_Lint301Stops(benchmark::State& state) {
    QByteArray bytes;
    // A true result means failure. The bytes are read once here, so disk access stays out of the
    // lint time.
    if (ReadFareFile(routeFile, bytes)) {
        state.SkipWithError("no route file");
        return;
    }
    auto table = std::make_unique<StopTable>();
    size_t findings = 0;
    for (auto _ : state) {
        // As one run of the command: the file parsed strictly, a fresh probe.
        const int n = ParseFareData(bytes.constData(), bytes.size(), *table, FareReadMode::Strict);
        review::LintOptions options;
        options.soundColumn = 45;
        options.drawsDots = review::StopNameDotProbe();
        findings = review::LintRoute(*table, n, options).size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = double(findings);
    // The goal is only shown beside the result; nothing here compares the two.
    state.counters["goal_ms"] = 10;
}
BENCHMARK(BM_Lint301Stops)->Unit(benchmark::kMillisecond);

void BM_Sheet301Stops(benchmark::State& state) {
    // The display is built once, as the command builds it before it draws.
    QElapsedTimer t;
    t.start();
    RouteShot shot;
    const double buildMs = double(t.nsecsElapsed()) / 1e6;
    qint64 pngBytes = 0;
    double drawMs = 0;
    QSize size;
    for (auto _ : state) {
        if (shot.load(routeFile)) {
            state.SkipWithError("the route did not load");
            return;
        }
        QElapsedTimer d;
        d.start();
        const QImage sheet = shot.sheet(5);
        drawMs = double(d.nsecsElapsed()) / 1e6;
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        if (WritePng(sheet, png)) {
            state.SkipWithError("the sheet was not written");
            return;
        }
        pngBytes = png.size();
        size = sheet.size();
    }
    state.counters["display_ms"] = buildMs;
    state.counters["draw_ms"] = drawMs;
    state.counters["png_MB"] = double(pngBytes) / 1e6;
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
    state.counters["goal_s"] = 3;
}
BENCHMARK(BM_Sheet301Stops)->Unit(benchmark::kSecond)->Iterations(2);

// The fare table of the route as a PDF of A4 pages (the more pages of the
// two sizes), laid out and drawn as `hy3tool table` writes it. Goal: 3 s.
void BM_FareTablePdf301Stops(benchmark::State& state) {
    std::vector<hy3::Record> route;
    try {
        route = hy3::readHy3(hy3::readHy3File(routeFile));
    } catch (const hy3::Error& e) {
        state.SkipWithError(e.what());
        return;
    }
    faretable::PrintOptions options;
    options.title = QStringLiteral("301");
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = faretable::tablePdf(route, options);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pages"] = faretable::tablePages(route, options);
    state.counters["pdf_kb"] = double(bytes) / 1024;
    state.counters["goal_ms"] = 3000;
}
BENCHMARK(BM_FareTablePdf301Stops)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return bench::runOnLongRoute(argc, argv, routeFile);
}
