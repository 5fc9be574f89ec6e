// One preview drawing of the full demo plugin: the surface cleared to white,
// the host's DrawSeiriken (the file's change check, ten elements with texts
// in three fonts, an NW-7 bar code encoded by libzint), offscreen platform.
// Then the heaviest plugins the reader lets through, drawn with the longest
// stop names a fare file holds: what one step of the panel may cost the
// window thread.
#include "ticket/TicketHost.h"
#include "ticket/TicketRenderer.h"

#include "PeakMemory.h"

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

// Bold texts of the stop name at `size` pixels on the largest ticket, each at
// the left edge so that its room is the whole width.
QByteArray heavyPlugin(int texts, int size) {
    QByteArray s = "RID860-TICKET 1\n[info]\nwidth = 1000\nheight = 1000\nstop = 1\n[draw]\n";
    for (int i = 0; i < texts; ++i)
        s += QByteArray("text x=0 y=") + QByteArray::number((i * 37) % 800) +
             " size=" + QByteArray::number(size) + " bold=1 text=\"{stop}\"\n";
    return s;
}

// The most such texts the reader takes, found from its own answer.
int mostHeavyTexts(int size) {
    int n = TicketPlugin::kMaxElements;
    while (n > 0 && !parseTicketPlugin(heavyPlugin(n, size)))
        --n;
    return n;
}

// The heaviest plugin the reader accepts at one text size, drawn with a stop
// name of 100 characters or of the 32,767 a fare file's name may hold, in
// full-width (駅) or narrow (i) letters.
void BM_HeavyTicketDraw(benchmark::State& state) {
    const int size = int(state.range(0));
    const int texts = mostHeavyTexts(size);
    const std::optional<TicketPlugin> p = parseTicketPlugin(heavyPlugin(texts, size));
    if (!p) {
        state.SkipWithError("no heavy plugin is accepted");
        return;
    }
    QImage surface(p->width(), p->height(), QImage::Format_RGB32);
    TicketFields f;
    f.stopName = QString(int(state.range(1)), QChar(state.range(2) ? 0x99C5 : 'i'));
    const bench::PeakMemory peak;
    for (auto _ : state) {
        surface.fill(Qt::white);
        QPainter painter(&surface);
        drawTicket(painter, *p, f);
    }
    peak.report(state);
    state.counters["texts"] = texts;
}
BENCHMARK(BM_HeavyTicketDraw)
    ->ArgNames({"size", "chars", "wide"})
    ->ArgsProduct({{12, 40, 64, 100, 200}, {100, 32767}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The reader on the largest plugin file it reads (64 KiB): every element a
// bar code or a text of the longest template, what the fuzz target meets at
// its worst.
void BM_LargestPluginRead(benchmark::State& state) {
    QByteArray s = "RID860-TICKET 1\n[info]\nwidth = 1000\nheight = 1000\nroute = 1\nstop = 1\n"
                   "barcode = 1\nbarcodes = 16\n[companies]\n";
    for (int i = 0; i < TicketPlugin::kMaxCompanies; ++i)
        s += "会社" + QByteArray::number(i) + "\n";
    s += "[draw]\n";
    for (int i = 0; s.size() < TicketPlugin::kMaxFileBytes - 300 && i < TicketPlugin::kMaxElements;
         ++i)
        s += i < TicketPlugin::kMaxBarcodes
                 ? QByteArray("barcode x=40 y=") + QByteArray::number(i * 40) +
                       " h=32 module=2 type=nw7 data=\"A{route:3}B\"\n"
                 : QByteArray("text x=980 y=") + QByteArray::number(i % 900) + " size=12 text=\"" +
                       QByteArray("{route}").repeated(20) + "\"\n";
    std::optional<TicketPlugin> p;
    const bench::PeakMemory peak;
    for (auto _ : state) {
        TicketPluginError err;
        p = parseTicketPlugin(s, &err);
        benchmark::DoNotOptimize(p);
    }
    peak.report(state);
    state.counters["file_KB"] = static_cast<double>(s.size()) / 1024;
    state.counters["elements"] = p ? static_cast<double>(p->elements.size()) : 0;
}
BENCHMARK(BM_LargestPluginRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("full demo ticket draw: goal median at most 1 ms\n");
    std::printf("heaviest accepted plugin: goal at most 33 ms a draw (two frames)\n");
    return 0;
}
