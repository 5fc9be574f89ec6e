// Latency of a sound and of speech to the first mixed sample (seen in the
// mixer's post-mix hook), and the cost of rendering MIDI.
#include "companion/Cp932.h"
#include "settings/OptionValues.h"
#include "sound/EspeakSpeechEngine.h"
#include "sound/KTape.h"
#include "sound/KanaReader.h"
#include "sound/MidiRenderer.h"
#include "sound/MixerChannels.h"
#include "sound/MixerDevice.h"
#include "sound/SndAPI.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "PeakMemory.h"
#include "SoundFixtures.h"
#include "support/FirstSample.h"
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

// Three minutes of dense chords (as the 30-second song, six times over).
QByteArray threeMinuteMidi() {
    std::vector<Fixtures::Note> notes;
    for (int beat = 0; beat < 360; ++beat) {
        const int root = 48 + (beat * 5) % 24;
        for (int k : {0, 4, 7, 12})
            notes.push_back({beat * 480, 480, root + k});
    }
    return Fixtures::midiFile(notes);
}

// Goal: the no-wait PlaySnd of a three-minute MIDI returns within 5 ms and
// its first sample mixes within 50 ms (the whole song used to render first:
// 3.7 s with the window frozen).
void PlaySndLongMidiNoWait(benchmark::State& state) {
    QTemporaryDir dir;
    const QString mid = dir.filePath("long.mid");
    QFile f(mid);
    f.open(QIODevice::WriteOnly);
    f.write(threeMinuteMidi());
    f.close();
    MixerDevice device;
    MixerChannels channels(device);
    SndAPI snd(channels);
    FirstSample first;
    first.attach(device);
    snd.PlaySnd(mid, QStringLiteral("S1"), false); // the channel's synth loads its soundfont once
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<double> returnMs, firstMs;
    for (auto _ : state) {
        snd.CloseSndAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + returnMs.size() % 7));
        first.arm();
        const auto t0 = Clock::now();
        snd.PlaySnd(mid, QStringLiteral("S1"), false);
        const auto t1 = Clock::now();
        if (!first.wait(2000)) {
            state.SkipWithError("the song never reached the mix");
            break;
        }
        returnMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        firstMs.push_back(std::chrono::duration<double, std::milli>(first.at - t0).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    snd.CloseSndAll();
    device.setPostMixTap(nullptr);
    state.counters["return_median_ms"] = medianMs(returnMs);
    state.counters["return_max_ms"] =
        returnMs.empty() ? 0 : *std::max_element(returnMs.begin(), returnMs.end());
    state.counters["first_sample_median_ms"] = medianMs(firstMs);
    state.counters["first_sample_max_ms"] =
        firstMs.empty() ? 0 : *std::max_element(firstMs.begin(), firstMs.end());
}
BENCHMARK(PlaySndLongMidiNoWait)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// Context switches of every thread of this process, from /proc.
long contextSwitches() {
    long total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(t + QStringLiteral("/status")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.contains("ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLong();
    }
    return total;
}

// Goal: at most 5 wake-ups a second while nothing sounds. The audio device
// woke 47 times a second mixing silence; it now closes after a while of it.
// This counts the sound side alone (the whole program: README, /proc over 10 s).
void IdleSoundWakeupsPerSecond(benchmark::State& state) {
    MixerDevice device;
    MixerChannels channels(device);
    SndAPI snd(channels);
    QTemporaryDir dir;
    const QString wav = dir.filePath("chime.wav");
    Fixtures::writeFile(wav, toneWav(200));
    double perSecond = 0;
    for (auto _ : state) {
        snd.PlaySnd(wav, QStringLiteral("S1"), true);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(MixerDevice::kIdleCloseMs + 1500)); // closes meanwhile
        const long before = contextSwitches();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        perSecond = double(contextSwitches() - before) / 3.0;
    }
    state.counters["wakeups_per_s"] = perSecond;
    state.counters["device_open"] = device.active() ? 1 : 0;
}
BENCHMARK(IdleSoundWakeupsPerSecond)->Iterations(1)->Unit(benchmark::kSecond);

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

// A million notes at the first tick, each ended half a beat later (8 MB, the
// largest file read): the synth is given what a second of sound may hold.
void RenderNoteFlood(benchmark::State& state) {
    QByteArray track;
    for (int i = 0; i < 1000000; ++i)
        track += QByteArray("\x00\x90", 2) + char(36 + i % 60) + char(100);
    track += QByteArray("\x83\x60\x80\x24\x00", 5);
    for (int i = 1; i < 1000000; ++i)
        track += QByteArray("\x00\x80", 2) + char(36 + i % 60) + char(0);
    track += QByteArray("\x00\xFF\x2F\x00", 4);
    QByteArray midi("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0MTrk", 18);
    for (int shift = 24; shift >= 0; shift -= 8)
        midi += char((track.size() >> shift) & 0xFF);
    midi += track;
    MidiRenderer r(48000);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.render(midi).data());
    state.counters["file_MB"] = static_cast<double>(midi.size()) / 1e6;
}
BENCHMARK(RenderNoteFlood)->Unit(benchmark::kMillisecond)->Iterations(3);

struct NoSound : SoundPort {
    SoundPlay PlaySnd(const QString&, const QString&, bool) override { return {}; }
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

// The readings of every stop of a 301-stop route, as rid860-speak --names and
// the route editor ask for them (goal: 50 ms in all): town heads from the
// gazetteer with the tails stop names end in, and names no list holds.
void NamesOf301StopRoute(benchmark::State& state) {
    auto reader = KanaReader::create();
    if (!reader) {
        state.SkipWithError("MeCab's dictionary is missing");
        return;
    }
    const QStringList tails = {
        QStringLiteral("前"),     QStringLiteral("入口"),     QStringLiteral("橋"),
        QStringLiteral("団地中"), QStringLiteral("小学校前"), QStringLiteral("上"),
        QStringLiteral("町"),     QStringLiteral("二丁目"),   QStringLiteral("集会所"),
        QStringLiteral("(2)"),    QStringLiteral("駅前"),     QStringLiteral("")};
    const auto& towns = KanaReader::towns();
    QStringList names;
    for (int k = 0; names.size() < 301; ++k) {
        const QString head = k % 5 == 4 ? QStringLiteral("鞍掛沢") + QString::number(k)
                                        : towns[static_cast<size_t>(k) * 241 % towns.size()].first;
        names << head + tails[k % tails.size()];
    }
    qsizetype chars = 0;
    for (auto _ : state) {
        chars = 0;
        // Where the route runs, from its own names, as the review finds it.
        reader->setRouteStops(names);
        for (const QString& name : names)
            chars += reader->nameReading(name).kana.size();
        benchmark::DoNotOptimize(chars);
    }
    state.counters["stops"] = static_cast<double>(names.size());
    state.counters["kana"] = static_cast<double>(chars);
}
BENCHMARK(NamesOf301StopRoute)->Unit(benchmark::kMillisecond);

// A route in Okayama, where operators publish readings of their stop names:
// every other stop is one of those names, read from the built-in list; the
// others, town names with a tail, are read as above.
void NamesOf301StopRouteWithPublishedReadings(benchmark::State& state) {
    auto reader = KanaReader::create();
    if (!reader) {
        state.SkipWithError("MeCab's dictionary is missing");
        return;
    }
    QFile list(QStringLiteral(":/sound/stops.tsv"));
    QStringList published;
    if (list.open(QIODevice::ReadOnly))
        for (const QByteArray& line : list.readAll().split('\n'))
            if (line.contains("\t33\t"))
                published << QString::fromUtf8(line.first(line.indexOf('\t')));
    if (published.size() < 151) {
        state.SkipWithError("the built-in list has too few names of Okayama");
        return;
    }
    const QStringList tails = {QStringLiteral("前"), QStringLiteral("入口"), QStringLiteral("橋"),
                               QStringLiteral("二丁目"), QStringLiteral("")};
    const auto& towns = KanaReader::towns();
    QStringList names;
    for (int k = 0; names.size() < 301; ++k)
        names << (k % 2 == 0 ? published[k * 7 % published.size()]
                             : towns[static_cast<size_t>(k) * 241 % towns.size()].first +
                                   tails[k % tails.size()]);
    qsizetype chars = 0;
    int gazetteer = 0;
    for (auto _ : state) {
        chars = 0;
        gazetteer = 0;
        reader->setRouteStops(names);
        for (const QString& name : names) {
            const auto r = reader->nameReading(name);
            chars += r.kana.size();
            gazetteer += r.source == KanaReader::Source::Gazetteer;
        }
        benchmark::DoNotOptimize(chars);
    }
    state.counters["prefecture"] = reader->routePrefecture();
    state.counters["gazetteer"] = gazetteer;
    state.counters["kana"] = static_cast<double>(chars);
}
BENCHMARK(NamesOf301StopRouteWithPublishedReadings)->Unit(benchmark::kMillisecond);

// Opening the reader: MeCab, the built-in words and the place lists (once
// per engine, at InitTape).
void CreateReader(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(KanaReader::create());
}
BENCHMARK(CreateReader)->Unit(benchmark::kMillisecond);

// The largest MIDI file read (8 MB): 2.8 million note events, three bytes
// each by running status, rendered block by block as a channel plays it.
void LargestMidiFileMemory(benchmark::State& state) {
    QByteArray track("\x00\x90\x24\x64", 4);
    while (track.size() < MidiRenderer::kMaxFileBytes - 64)
        track +=
            QByteArray("\x00", 1) + char(36 + track.size() % 60) + char(track.size() % 2 ? 100 : 0);
    track += QByteArray("\x00\xFF\x2F\x00", 4);
    QByteArray midi("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0MTrk", 18);
    for (int shift = 24; shift >= 0; shift -= 8)
        midi += char((track.size() >> shift) & 0xFF);
    midi += track;
    MidiRenderer r(48000);
    r.setRenderBudgetMs(2000);
    const bench::PeakMemory peak;
    for (auto _ : state) {
        std::int16_t block[MidiRenderer::kBlockFrames * 2];
        if (r.begin(midi))
            while (r.nextBlock(block))
                benchmark::DoNotOptimize(block);
        r.end();
    }
    peak.report(state);
    state.counters["file_MB"] = static_cast<double>(midi.size()) / 1e6;
    state.counters["events_M"] = static_cast<double>(track.size() / 3) / 1e6;
}
BENCHMARK(LargestMidiFileMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The longest WAV played (just under 300 s) at 8 kHz, 8 bits: 2.4 MB of file
// opened on a channel, as a press of a button opens it.
void LongestWavOpenMemory(benchmark::State& state) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("long.wav");
    QByteArray pcm(8000 * 299, '\x80');
    for (qsizetype i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<char>(128 + 60 * std::sin(i * 0.3));
    QByteArray bytes("RIFF", 4);
    const auto le32 = [](quint32 v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        return QByteArray(b, 4);
    };
    bytes += le32(static_cast<quint32>(36 + pcm.size())) + "WAVEfmt " + le32(16) +
             QByteArray("\x01\x00\x01\x00", 4) + le32(8000) + le32(8000) +
             QByteArray("\x01\x00\x08\x00", 4) + "data" + le32(static_cast<quint32>(pcm.size())) +
             pcm;
    QFile f(wav);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    MixerDevice device;
    // What a press costs the window thread: the first open and play of the
    // file, and each one after it (the decoded sound is kept).
    double firstMs = 0, againMs = 0;
    const bench::PeakMemory peak;
    for (auto _ : state) {
        MixerChannels channels(device);
        for (double* ms : {&firstMs, &againMs}) {
            const auto t0 = Clock::now();
            channels.close(0);
            channels.openWave(0, wav);
            channels.play(0);
            *ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            // The decoding's own peak, off the window thread.
            while (channels.openLengthMs(0) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        channels.close(0);
    }
    peak.report(state);
    state.counters["first_press_ms"] = firstMs;
    state.counters["next_press_ms"] = againMs;
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["device_Hz"] = device.rate();
}
BENCHMARK(LongestWavOpenMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
