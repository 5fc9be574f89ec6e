// Latency of a sound and of speech to the first mixed sample (seen in the
// mixer's post-mix hook), and the cost of rendering MIDI.
#include "companion/Cp932.h"
#include "settings/OptionValues.h"
#include "sound/EspeakSpeechEngine.h"
#include "sound/KTape.h"
#include "sound/MidiRenderer.h"
#include "sound/MixerChannels.h"
#include "sound/MixerDevice.h"
#include "sound/SndAPI.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "SoundFixtures.h"
#include <algorithm>
#include <atomic>

#include <chrono>
#include <cmath>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

QByteArray toneWav(int ms) {
    return Fixtures::sineWav(880, ms, 48000, 1, 12000 / 32767.0);
}

// 30 seconds at 120 beats a minute: 60 beats of three-note chords.
QByteArray thirtySecondMidi() {
    std::vector<Fixtures::Note> notes;
    for (int beat = 0; beat < 60; ++beat) {
        const int root = 48 + (beat * 5) % 24;
        for (int k : {0, 4, 7})
            notes.push_back({beat * 480, 480, root + k});
    }
    return Fixtures::midiFile(notes);
}

double medianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Records when the mix first carries a non-zero sample after `arm`.
struct FirstSample {
    std::atomic<bool> armed{false};
    std::atomic<bool> seen{false};
    Clock::time_point at;
    void attach(MixerDevice& d) {
        d.setPostMixTap([this](const std::int16_t* s, int frames) {
            if (!armed || seen)
                return;
            for (int i = 0; i < frames * 2; ++i)
                if (s[i] != 0) {
                    at = Clock::now();
                    seen = true;
                    return;
                }
        });
    }
    void arm() {
        seen = false;
        armed = true;
    }
    bool wait(int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!seen && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        armed = false;
        return seen;
    }
};

void PlaySndToFirstMixedSample(benchmark::State& state) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("chime.wav");
    QFile f(wav);
    f.open(QIODevice::WriteOnly);
    f.write(toneWav(300));
    f.close();
    MixerDevice device;
    MixerChannels channels(device);
    SndAPI snd(channels);
    FirstSample first;
    first.attach(device);
    std::vector<double> ms;
    for (auto _ : state) {
        snd.CloseSndAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + ms.size() % 7));
        first.arm();
        const auto t0 = Clock::now();
        snd.PlaySnd(wav, QStringLiteral("S1"), false);
        if (!first.wait(1000)) {
            state.SkipWithError("the sound never reached the mix");
            break;
        }
        const double d = std::chrono::duration<double>(first.at - t0).count();
        ms.push_back(d * 1000);
        state.SetIterationTime(d);
    }
    device.setPostMixTap(nullptr);
    state.counters["median_ms"] = medianMs(ms);
    state.counters["rate_hz"] = device.rate();
}
BENCHMARK(PlaySndToFirstMixedSample)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

void RenderMidi30s(benchmark::State& state) {
    const QByteArray midi = thirtySecondMidi();
    MidiRenderer r(48000);
    r.render(midi); // loads the soundfont
    double seconds = 0;
    for (auto _ : state) {
        const auto pcm = r.render(midi);
        seconds = static_cast<double>(pcm.size()) / 2 / 48000;
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["song_s"] = seconds;
}
BENCHMARK(RenderMidi30s)->Unit(benchmark::kMillisecond)->MinTime(2);

void RenderMidi30sWithSoundfontLoad(benchmark::State& state) {
    const QByteArray midi = thirtySecondMidi();
    for (auto _ : state) {
        MidiRenderer r(48000);
        benchmark::DoNotOptimize(r.render(midi).data());
    }
}
BENCHMARK(RenderMidi30sWithSoundfontLoad)->Unit(benchmark::kMillisecond)->MinTime(2);

struct NoSound : SoundPort {
    void PlaySnd(const QString&, const QString&, bool) override {}
};

void SpeakTapeToFirstSample(benchmark::State& state) {
    QTemporaryDir dir;
    // 40 characters of kanji and kana.
    const QString text =
        QStringLiteral(
            "次は、市役所前です。お降りの方は押しボタンでお知らせください。運賃は二百三十円です")
            .left(40);
    QFile csv(dir.filePath("1tp.csv"));
    csv.open(QIODevice::WriteOnly);
    csv.write("\"" + Cp932::encodeLenient(text) + "\",0,0\r\n");
    csv.close();
    MixerDevice device;
    OptionValues options;
    NoSound sound;
    EspeakSpeechEngine::Config config;
    config.settingsPath = dir.filePath("speech.ini");
    config.wordsPath = dir.filePath("speech-words.txt");
    KTape tape(options, sound, [&]() -> std::unique_ptr<SpeechEngine> {
        return EspeakSpeechEngine::create(device, config);
    });
    tape.InitTape();
    if (!tape.SpeechAvailable()) {
        state.SkipWithError("speech unavailable");
        return;
    }
    tape.LoadTapeData(folderPrefix(dir.path()), QStringLiteral("1"));
    FirstSample first;
    first.attach(device);
    std::vector<double> ms;
    for (auto _ : state) {
        tape.StopTape();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        first.arm();
        const auto t0 = Clock::now();
        tape.SpeakTape(1);
        if (!first.wait(2000)) {
            state.SkipWithError("speech never reached the mix");
            break;
        }
        const double d = std::chrono::duration<double>(first.at - t0).count();
        ms.push_back(d * 1000);
        state.SetIterationTime(d);
    }
    tape.StopTape();
    device.setPostMixTap(nullptr);
    state.counters["median_ms"] = medianMs(ms);
    state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(SpeakTapeToFirstSample)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
