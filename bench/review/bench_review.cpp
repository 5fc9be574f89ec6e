// hy3tool lint and rid860-shot --sheet on a 301-stop route with names of 6 to
// 14 characters drawn from 600 different ones (more than real routes use, so
// that the stop-name probe draws a character for most names).
#include "PngFile.h"
#include "RouteLint.h"
#include "RouteShot.h"

#include "companion/Cp932.h"
#include "fare/DataIo.h"
#include "support/FareFile.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kStops = 301;

QString characterPool() {
    QString pool;
    for (char16_t c = 0x4E00; pool.size() < 560; c += 7)
        if (Cp932::encode(QString(QChar(c))))
            pool += QChar(c);
    for (char16_t c = 0x30A2; c <= 0x30F3 && pool.size() < 600; ++c)
        pool += QChar(c);
    return pool;
}

// Stop k issues ticket k (none above the 40 cells) and shows the fares of the
// tickets issued so far.
QByteArray longRoute() {
    const QString pool = characterPool();
    std::vector<fixture::Record> route(kStops);
    qsizetype next = 0;
    for (int k = 1; k <= kStops; ++k) {
        fixture::Record& r = route[static_cast<size_t>(k - 1)];
        QString name;
        for (int i = 0; i < 6 + k % 9; ++i)
            name += pool[next++ % pool.size()];
        r.name = *Cp932::encode(name);
        r.ticket = static_cast<qint16>(k <= 40 ? k : 0);
        for (int c = 1; c <= std::min(k, 40); ++c)
            r.columns[static_cast<size_t>(c)] = static_cast<qint16>(100 + 10 * (k - c));
    }
    return fixture::fareBytes(route);
}

QString routeFile;

void BM_Lint301Stops(benchmark::State& state) {
    QByteArray bytes;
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
    state.counters["goal_ms"] = 10;
}
BENCHMARK(BM_Lint301Stops)->Unit(benchmark::kMillisecond);

void BM_Sheet301Stops(benchmark::State& state) {
    // The windows are built once, as the command builds them before it draws.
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
    state.counters["windows_ms"] = buildMs;
    state.counters["draw_ms"] = drawMs;
    state.counters["png_MB"] = double(pngBytes) / 1e6;
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
    state.counters["goal_s"] = 3;
}
BENCHMARK(BM_Sheet301Stops)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    routeFile = dir.filePath(QStringLiteral("301.hy3"));
    QFile f(routeFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(longRoute()) < 0)
        return 1;
    f.close();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
