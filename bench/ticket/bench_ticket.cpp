// One preview drawing of the full demo plugin: the surface cleared to white,
// the host's DrawSeiriken (the file's change check, ten elements with texts
// in three fonts, an NW-7 bar code encoded by libzint), offscreen platform.
#include "ticket/TicketHost.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_FullTicketDraw(benchmark::State& state) {
    TicketHost host;
    const QString path = QStringLiteral(RID_DEMO_SRC "/full.4SP");
    QImage surface(224, 112, QImage::Format_RGB32);
    TicketFields f;
    f.stopName = QStringLiteral("本町二丁目");
    f.dateText = QStringLiteral("12-20-2026");
    f.timeText = QStringLiteral("12:34:56");
    f.route = 25;
    f.company = 1;
    int n = 0;
    for (auto _ : state) {
        f.ticket = qint16(1 + n % 12);
        f.index = f.ticket;
        ++n;
        surface.fill(Qt::white);
        QPainter painter(&surface);
        if (!host.DrawSeiriken(path, painter, f)) {
            state.SkipWithError("the demo plugin did not load");
            break;
        }
    }
}
BENCHMARK(BM_FullTicketDraw)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("full demo ticket draw: goal median at most 1 ms\n");
    return 0;
}
