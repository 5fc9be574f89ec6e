// The first sound of the program, from the call that asks for it to the
// first mixed sample that carries it: a keypad key's select sound on the
// program main() builds, offscreen, with SDL's dummy driver.
//
// Cold: the key is pressed right after start(), before the sound module has
// been opened (it opens after the first paint); the press opens it and
// waits, as a route set pressed in the program's first second does. One
// sample per run: a process opens the module only once. Warm: the module is
// open, the device may have gone idle; the press to the first sample, as
// PlaySnd always costs from then on.
#include "SoundFixtures.h"
#include "app/Program.h"
#include "support/FirstSample.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double coldMs = -1, warmMedianMs = -1;

void BM_FirstSound(benchmark::State& state) {
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("select.wav"));
    Fixtures::writeFile(wav, Fixtures::sineWav(880, 300, 48000, 1, 0.4));
    std::vector<double> warm;
    for (auto _ : state) {
        Program p(QStringLiteral("rid860"));
        FirstSample first;
        QObject::connect(&p.soundModule(), &SoundModuleHost::opened,
                         [&] { first.attach(p.soundModule().backend()); });
        p.start();
        p.options().setText(OptId::txtSelectSound_1, wav);
        first.arm();
        const Clock::time_point t0 = Clock::now();
        p.panel().KeypadKey(1);
        if (!first.wait(5000)) {
            state.SkipWithError("the select sound never reached the mix");
            return;
        }
        coldMs = ms(t0, first.at);
        // Ready, speech and all, then the same press as often as it takes.
        if (!QTest::qWaitFor([&] { return p.soundModule().isReady(); }, 10000)) {
            state.SkipWithError("the sound module was not ready within 10 s");
            return;
        }
        for (int i = 0; i < 15; ++i) {
            QTest::qWait(350); // the last one has played out
            first.arm();
            const Clock::time_point t = Clock::now();
            p.panel().KeypadKey(1);
            if (first.wait(2000))
                warm.push_back(ms(t, first.at));
        }
    }
    std::sort(warm.begin(), warm.end());
    warmMedianMs = warm.empty() ? -1 : warm[warm.size() / 2];
    state.counters["cold_first_sound_ms"] = coldMs;
    state.counters["warm_median_ms"] = warmMedianMs;
}
BENCHMARK(BM_FirstSound)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (coldMs >= 0)
        std::printf("first sound, a key pressed before the sound module is open: %.1f ms (goal: "
                    "at most 150); once it is open, median %.1f ms (goal: at most 25)\n",
                    coldMs, warmMedianMs);
    return 0;
}
