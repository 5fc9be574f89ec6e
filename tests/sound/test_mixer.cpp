// The channels on a real mixer, SDL's dummy driver pacing it in real time;
// what was mixed is seen through the post-mix tap.
#include "SoundFixtures.h"
#include "sound/MidiRenderer.h"
#include "sound/MixerChannels.h"
#include "sound/MixerDevice.h"
#include "sound/SndAPI.h"
#include "sound/WavFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

#include <functional>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

struct Mixer : ::testing::Test {
    QTemporaryDir dir;
    Fixtures::EndsHeard ends;
    MixerDevice device;
    MixerChannels channels{device};
    SndAPI snd{channels};

    Mixer() { device.setEndListener(&ends); }
    ~Mixer() override { device.setEndListener(nullptr); }
    // Plays `path` on `key` and returns once its end has been told.
    void playOut(const QString& path, const QString& key) {
        const SoundPlay p = snd.PlaySnd(path, key, true);
        ASSERT_TRUE(p.plays());
        ASSERT_GE(ends.soundAt(p.id), 0) << "no end told";
    }

    std::mutex capturedMutex;
    std::vector<std::int16_t> captured;

    QString file(const QString& name, const QByteArray& bytes) {
        const QString p = dir.filePath(name);
        Fixtures::writeFile(p, bytes);
        return p;
    }
    void startCapture() {
        device.setPostMixTap([this](const std::int16_t* s, int frames) {
            std::lock_guard lock(capturedMutex);
            captured.insert(captured.end(), s, s + frames * 2);
        });
    }
    std::vector<std::int16_t> stopCapture() {
        device.setPostMixTap(nullptr);
        std::lock_guard lock(capturedMutex);
        return captured;
    }
    int capturedPeak() {
        std::lock_guard lock(capturedMutex);
        return Fixtures::peak(captured);
    }
};

// The audio thread runs at its own pace, slower under the sanitizers and a
// loaded machine: wait for a state to come rather than for a fixed time.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 30000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

} // namespace

TEST_F(Mixer, OpensSomeDevice) {
    ASSERT_TRUE(device.isOpen());
    EXPECT_GT(device.rate(), 0);
}

TEST_F(Mixer, TwoChannelsAreHeardTogether) {
    const QString low = file("low.wav", Fixtures::sineWav(440, 1500));
    const QString high = file("high.WAV", Fixtures::sineWav(1250, 1500, 44100, 2));
    snd.PlaySnd(low, QStringLiteral("S1"), false);
    snd.PlaySnd(high, QStringLiteral("S2"), false);
    startCapture();
    std::this_thread::sleep_for(400ms);
    const auto mixed = stopCapture();
    ASSERT_GT(mixed.size(), 4096u);
    const double a = Fixtures::toneLevel(mixed, device.rate(), 440);
    const double b = Fixtures::toneLevel(mixed, device.rate(), 1250);
    const double none = Fixtures::toneLevel(mixed, device.rate(), 800);
    EXPECT_GT(a, 0.05);
    EXPECT_GT(b, 0.05);
    EXPECT_LT(none, a / 10);
    EXPECT_LT(none, b / 10);
}

// A press opens its sound each time: the file is decoded once, off the
// window thread, and again only when it changed; a play pressed before the
// decoding is done starts when it is, and its end is told.
TEST_F(Mixer, AWaveIsDecodedOnceAndPlaysWhenItIsReady) {
    const QString chime = file("chime.wav", Fixtures::sineWav(660, 200));
    std::vector<std::uint64_t> plays;
    for (int press = 0; press < 3; ++press) {
        const SoundPlay p = snd.PlaySnd(chime, QStringLiteral("S2"), true);
        ASSERT_TRUE(p.plays());
        EXPECT_TRUE(device.playing(1));
        plays.push_back(p.id);
        ASSERT_GE(ends.soundAt(p.id), 0) << "no end told";
    }
    EXPECT_EQ(channels.wavesDecoded(), 1);
    // Another sound on the channel between presses keeps nothing stale.
    Fixtures::writeFile(chime, Fixtures::sineWav(440, 300));
    playOut(chime, QStringLiteral("S2"));
    EXPECT_EQ(channels.wavesDecoded(), 2);
    EXPECT_EQ(channels.openLengthMs(1), 300);
    // A play halted before its sound is there ends at once.
    const QString other = file("other.wav", Fixtures::sineWav(500, 2000));
    const SoundPlay halted = snd.PlaySnd(other, QStringLiteral("S2"), false);
    snd.CloseSndAll();
    ASSERT_GE(ends.soundAt(halted.id), 0) << "no end told";
    EXPECT_FALSE(device.playing(1));
}

TEST_F(Mixer, MissingFileLetsTheEarlierSoundPlayOnWhileTextCutsIt) {
    snd.PlaySnd(file("long.wav", Fixtures::sineWav(500, 3000)), QStringLiteral("S2"), false);
    ASSERT_TRUE(device.playing(1));
    snd.PlaySnd(dir.filePath("gone.wav"), QStringLiteral("S2"), false);
    snd.PlaySnd(QString(), QStringLiteral("S2"), false);
    EXPECT_TRUE(device.playing(1));
    snd.PlaySnd(file("readme.txt", "hello"), QStringLiteral("S2"), false);
    EXPECT_FALSE(device.playing(1));
}

TEST_F(Mixer, ANewSoundOnAChannelReplacesTheOld) {
    const SoundPlay first =
        snd.PlaySnd(file("first.wav", Fixtures::sineWav(440, 3000)), QStringLiteral("S1"), false);
    const SoundPlay second =
        snd.PlaySnd(file("second.wav", Fixtures::sineWav(1250, 3000)), QStringLiteral("S1"), false);
    startCapture();
    std::this_thread::sleep_for(300ms);
    const auto mixed = stopCapture();
    EXPECT_LT(Fixtures::toneLevel(mixed, device.rate(), 440),
              Fixtures::toneLevel(mixed, device.rate(), 1250) / 10);
    // The replaced sound's end is told once, with its own id; the new one's
    // is not told while it plays.
    ASSERT_NE(first.id, second.id);
    EXPECT_GE(ends.soundAt(first.id, 0), 0);
    EXPECT_EQ(ends.soundCount(first.id), 1);
    EXPECT_EQ(ends.soundCount(second.id), 0);
}

TEST_F(Mixer, APlayReturnsAtOnceAndItsEndIsToldWhenItHasPlayedOut) {
    const QString f = file("beep.wav", Fixtures::sineWav(700, 400));
    const qint64 before = ends.elapsedMs();
    const SoundPlay p = snd.PlaySnd(f, QStringLiteral("S2"), true);
    EXPECT_LT(ends.elapsedMs() - before, 200) << "the play waited for its end";
    ASSERT_TRUE(p.plays());
    EXPECT_GE(p.boundMs, 400);
    const qint64 at = ends.soundAt(p.id);
    EXPECT_GE(at - before, 370);
    EXPECT_LT(at - before, 1200);
    EXPECT_EQ(ends.soundCount(p.id), 1);
    EXPECT_FALSE(device.playing(1));
}

TEST_F(Mixer, WaitOnAMidiEndsWithTheSong) {
    // Two seconds of quarter notes; the wait covers the song, not the
    // player's idle time after it.
    std::vector<Fixtures::Note> notes;
    for (int i = 0; i < 4; ++i)
        notes.push_back({i * 480, 400, 60 + i});
    const QString f = file("tune.mid", Fixtures::midiFile(notes));
    const qint64 before = ends.elapsedMs();
    const SoundPlay p = snd.PlaySnd(f, QStringLiteral("S3"), true);
    const qint64 ms = ends.soundAt(p.id) - before;
    EXPECT_GE(ms, 1800);
#ifndef __SANITIZE_ADDRESS__
    // Under the sanitizers the synthesiser runs several times slower and
    // falls behind the song; the plain build is where the linger would show.
    EXPECT_LT(ms, 4500);
#endif
}

TEST_F(Mixer, LongMidiPlaysWhileItRenders) {
    // Three minutes of four-note chords took 3.7 s to render before the
    // no-wait play returned; now it starts while the rest renders.
    std::vector<Fixtures::Note> notes;
    for (int beat = 0; beat < 360; ++beat)
        for (int k : {0, 4, 7, 12})
            notes.push_back({beat * 480, 480, 48 + (beat * 5) % 24 + k});
    const QString f = file("long.mid", Fixtures::midiFile(notes));
    startCapture();
    QElapsedTimer t;
    t.start();
    snd.PlaySnd(f, QStringLiteral("S2"), false);
    EXPECT_LT(t.elapsed(), 500) << "the whole song rendered first";
    EXPECT_TRUE(device.playing(1));
    EXPECT_TRUE(eventually([&] { return capturedPeak() > 1000; })) << "nothing heard";
    stopCapture();
    // Rendering keeps only a little ahead of what is heard.
    ASSERT_NE(channels.midiStream(1), nullptr);
    EXPECT_FALSE(channels.midiStream(1)->drained());
    // A second press plays it again from its start, and close ends it at once.
    snd.PlaySnd(f, QStringLiteral("S2"), false);
    EXPECT_TRUE(device.playing(1));
    snd.CloseSndAll();
    EXPECT_FALSE(device.playing(1));
}

namespace {
// An MP3 of `frames` frames of silence at 8 kbps and 8000 Hz: 72 bytes each
// for 576 samples, which the mixer decodes whole into the device's format.
QByteArray silentMp3(int frames) {
    QByteArray frame(72, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xE3'; // MPEG 2.5, layer III, no CRC
    frame[2] = '\x18'; // 8 kbps, 8000 Hz
    frame[3] = '\xC0'; // mono
    return frame.repeated(frames);
}

// IMA ADPCM of `blocks` blocks of 256 bytes, 505 samples each, at 8000 Hz:
// the header's block count says a few seconds where it holds minutes.
QByteArray adpcmWav(int blocks) {
    auto le = [](QByteArray& b, quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const quint32 data = static_cast<quint32>(blocks) * 256;
    QByteArray b("RIFF");
    le(b, 4 + 28 + 8 + data, 4);
    b.append("WAVEfmt ");
    le(b, 20, 4);
    le(b, 0x11, 2); // IMA ADPCM
    le(b, 1, 2);    // mono
    le(b, 8000, 4); // samples a second
    le(b, 4055, 4); // bytes a second
    le(b, 256, 2);  // block
    le(b, 4, 2);    // bits a sample
    le(b, 2, 2);    // extra bytes
    le(b, 505, 2);  // samples a block
    b.append("data");
    le(b, data, 4);
    b.append(QByteArray(static_cast<qsizetype>(data), '\0'));
    return b;
}

// A second of sound whose header claims `rate` samples a second.
QByteArray lyingWav(quint32 rate) {
    QByteArray b = Fixtures::sineWav(440, 1000, 22050);
    for (int i = 0; i < 4; ++i) {
        b[24 + i] = static_cast<char>((rate >> (8 * i)) & 0xFF);
        b[28 + i] = static_cast<char>(((rate * 2) >> (8 * i)) & 0xFF);
    }
    return b;
}
} // namespace

TEST_F(Mixer, BadFilesStaySilentAndDoNotBlock) {
    QByteArray damaged = Fixtures::sineWav(440, 500);
    damaged[8] = 'X'; // "WAVE" no more
    QByteArray truncated = Fixtures::midiFile({{0, 480, 60}, {480, 480, 62}});
    truncated.chop(12);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"damaged.wav", damaged},
        {"text.wav", "this is not a sound\r\n"},
        {"empty.mid", {}},
        {"text.mid", "MThd but nothing else of a MIDI file"},
        {"header-only.wav", Fixtures::sineWav(440, 500).left(30)},
        // 100 Hz made 8 minutes of sound and 180 MB; 1 Hz an allocation that failed in SDL.
        {"100 Hz.wav", lyingWav(100)},
        {"1 Hz.wav", lyingWav(1)},
        {"4 GHz.wav", lyingWav(4000000000u)},
        // Not WAV: 144 KB of MP3 is 2.4 minutes of sound, decoded whole (it
        // held the program for minutes), and 64 MB would be days.
        {"mp3.wav", silentMp3(2000)},
        // Ten minutes of ADPCM in 2.4 MB, which its blocks call 9 seconds.
        {"adpcm.wav", adpcmWav(9500)},
    };
    for (const auto& c : cases) {
        const QString f = file(QString::fromLatin1(c.name), c.bytes);
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(snd.PlaySnd(f, QStringLiteral("S1"), true).plays()) << c.name;
        EXPECT_LT(t.elapsed(), 1000) << c.name;
        snd.PlaySnd(f, QStringLiteral("S1"), false);
        EXPECT_FALSE(device.playing(0)) << c.name;
    }
    // Devices and FIFOs are refused before they are opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.wav")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.mid")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath("zero.wav")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath("zero.mid")));
    for (const char* name : {"fifo.wav", "fifo.mid", "zero.wav", "zero.mid"}) {
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(
            snd.PlaySnd(dir.filePath(QLatin1String(name)), QStringLiteral("S1"), true).plays())
            << name;
        EXPECT_LT(t.elapsed(), 1000) << name;
        EXPECT_FALSE(device.playing(0)) << name;
    }
    // A lying rate that is still one a card takes plays as it says, and
    // ADPCM within the time allowed plays.
    snd.PlaySnd(file("8000 Hz.wav", lyingWav(8000)), QStringLiteral("S1"), false);
    EXPECT_TRUE(device.playing(0));
    snd.PlaySnd(file("short adpcm.wav", adpcmWav(100)), QStringLiteral("S1"), false);
    EXPECT_TRUE(device.playing(0));
    snd.CloseSndAll();
    // A truncated MIDI may keep what it has; it must end, and soon.
    const qint64 before = ends.elapsedMs();
    const SoundPlay p = snd.PlaySnd(file("truncated.mid", truncated), QStringLiteral("S1"), true);
    ASSERT_TRUE(p.plays());
    const qint64 at = ends.soundAt(p.id, 10000);
    EXPECT_GE(at, 0);
    EXPECT_LT(at - before, 4000);
}

// The decoder allocates what the data chunk claims before it reads: a size
// past the end of the file becomes the size of what is there.
TEST(WavClamp, ADataSizePastTheEndIsWhatIsThere) {
    const QByteArray good = Fixtures::sineWav(440, 100, 8000);
    const qsizetype dataAt = good.indexOf("data");
    ASSERT_GT(dataAt, 0);
    auto sizeOf = [&](const QByteArray& b) {
        quint32 v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(b[dataAt + 4 + i]);
        return v;
    };
    const quint32 present = sizeOf(good);
    const struct {
        const char* what;
        quint32 claimed;
        qsizetype keep; // bytes of the file kept
        quint32 after;
    } cases[] = {
        {"a true size", present, good.size(), present},
        {"size unknown", 0xFFFFFFFFu, good.size(), present},
        {"cut short", present, good.size() - 100, present - 100},
        {"cut inside the size", present, dataAt + 6, present},
    };
    for (const auto& c : cases) {
        QByteArray b = good;
        for (int i = 0; i < 4; ++i)
            b[dataAt + 4 + i] = static_cast<char>((c.claimed >> (8 * i)) & 0xFF);
        b.truncate(c.keep);
        const QByteArray before = b;
        WavClampDataSize(b);
        ASSERT_EQ(b.size(), before.size()) << c.what;
        if (c.keep >= dataAt + 8)
            EXPECT_EQ(sizeOf(b), c.after) << c.what;
        else
            EXPECT_EQ(b, before) << c.what;
        EXPECT_EQ(b.left(dataAt + 4), before.left(dataAt + 4)) << c.what;
    }
}

TEST_F(Mixer, MidiOnTwoChannelsPlaysAtOnce) {
    const QString a = file("a.mid", Fixtures::midiFile({{0, 2000, 60}}));
    const QString b = file("b.mid", Fixtures::midiFile({{0, 2000, 67}}));
    snd.PlaySnd(a, QStringLiteral("S1"), false);
    snd.PlaySnd(b, QStringLiteral("S2"), false);
    EXPECT_TRUE(device.playing(0));
    EXPECT_TRUE(device.playing(1));
    snd.CloseSndAll();
    EXPECT_FALSE(device.playing(0));
    EXPECT_FALSE(device.playing(1));
}

TEST(MidiRender, IsNotSilentAndEndsNearTheSongsEnd) {
    MidiRenderer r(48000);
    std::vector<Fixtures::Note> notes;
    for (int i = 0; i < 4; ++i)
        notes.push_back({i * 480, 400, 60 + i}); // ends at 1.9 s
    const auto pcm = r.render(Fixtures::midiFile(notes));
    ASSERT_FALSE(r.soundfont().isEmpty()) << "no General MIDI soundfont installed";
    const double seconds = static_cast<double>(pcm.size()) / 2 / 48000;
    EXPECT_GT(Fixtures::peak(pcm), 1000);
    EXPECT_GT(seconds, 1.8);
    EXPECT_LT(seconds, 1.9 + MidiRenderer::kTailMs / 1000.0 + 0.05);
}

TEST(MidiRender, NoteWithoutNoteOffIsCutAfterTheTail) {
    MidiRenderer r(22050);
    // The only event after the hanging note is the end of track at 1 s.
    const auto pcm = r.render(Fixtures::midiFile({{0, -1, 60}, {0, 960, 72}}));
    const double seconds = static_cast<double>(pcm.size()) / 2 / 22050;
    EXPECT_GT(Fixtures::peak(pcm), 1000);
    EXPECT_LE(seconds, 1.0 + MidiRenderer::kTailMs / 1000.0 + 0.05);
}

// The end of a song, whether rendered at once or streamed: silence off in
// whole frames, then a fade to nothing over the last few milliseconds.
TEST(MidiRender, TrimAndFadeEndsOnWholeFramesWithoutAClick) {
    const int rate = 8000; // 40 frames of fade
    struct Case {
        const char* name;
        size_t loudFrames, quietSamples, wantFrames;
    };
    for (const Case c : {Case{"long song", 100, 30, 100}, Case{"odd silence", 100, 31, 100},
                         Case{"shorter than the fade", 10, 4, 10}, Case{"all silence", 0, 9, 0}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::int16_t> pcm(c.loudFrames * 2, 20000);
        pcm.insert(pcm.end(), c.quietSamples, MidiRenderer::kSilenceLevel);
        MidiRenderer::trimAndFade(pcm, rate);
        ASSERT_EQ(pcm.size(), c.wantFrames * 2);
        if (pcm.empty())
            continue;
        EXPECT_EQ(pcm[pcm.size() - 1], 0);
        EXPECT_EQ(pcm[pcm.size() - 2], 0);
        EXPECT_TRUE(std::is_sorted(pcm.rbegin(), pcm.rend())); // falling, never jumping back up
        const size_t fade = std::min<size_t>(c.wantFrames, rate * MidiRenderer::kFadeMs / 1000);
        if (c.wantFrames > fade) {
            EXPECT_EQ(pcm[(c.wantFrames - fade - 1) * 2], 20000); // untouched before the fade
        }
    }
}

// A file may start a hundred thousand notes at its first tick, which would
// keep the synth busy for minutes: one second of sound is given at most what
// a MIDI cable carries, the notes left out end without a sound, and what fits
// still plays, the song's later notes included.
TEST(MidiRender, NotesPastWhatASecondHoldsAreLeftOut) {
    constexpr int kMax = MidiRenderer::kMaxEventsPerSecond;
    // The player adds an event or two of its own to the song's.
    const struct {
        const char* what;
        int atFirstTick;
        qint64 least, most; // events played: program change, notes on and off, the later note
    } cases[] = {
        {"within the bound", 500, 1 + 500 + 500 + 2, 1 + 500 + 500 + 2 + 4},
        {"past the bound", 100000, kMax, 2 * kMax + 2},
    };
    for (const auto& c : cases) {
        std::vector<Fixtures::Note> notes;
        for (int i = 0; i < c.atFirstTick; ++i)
            notes.push_back({0, 480, 36 + i % 60});
        notes.push_back({960, 480, 72}); // at 1 s, for half a second
        MidiRenderer r(22050);
        const auto pcm = r.render(Fixtures::midiFile(notes));
        EXPECT_GE(r.eventsPlayed(), c.least) << c.what;
        EXPECT_LE(r.eventsPlayed(), c.most) << c.what;
        EXPECT_GT(Fixtures::peak(pcm), 1000) << c.what;
        EXPECT_GT(static_cast<double>(pcm.size()) / 2 / 22050, 1.4) << c.what;
    }
}

TEST(MidiRender, RenderingStopsWhenTheSongsTimeIsSpent) {
    MidiRenderer r(22050);
    r.setRenderBudgetMs(0); // spent with the first block
    const auto pcm = r.render(Fixtures::midiFile({{0, 4800, 60}}));
    EXPECT_LE(pcm.size(), size_t{MidiRenderer::kBlockFrames} * 2);
}

TEST(MidiRender, RefusesWhatIsNoMidiFile) {
    MidiRenderer r(22050);
    EXPECT_TRUE(r.render({}).empty());
    EXPECT_TRUE(r.render("RIFF....WAVEfmt ").empty());
    EXPECT_TRUE(r.renderFile(QStringLiteral("/nonexistent.mid")).empty());
}

TEST(MidiRender, FallsBackToTheNextSoundfont) {
    MidiRenderer r(22050, QStringList{QStringLiteral("/nonexistent.sf2")} +
                              MidiRenderer::defaultSoundfonts());
    const auto pcm = r.render(Fixtures::midiFile({{0, 480, 60}}));
    EXPECT_FALSE(pcm.empty());
    EXPECT_NE(r.soundfont(), QStringLiteral("/nonexistent.sf2"));
}

TEST(MidiRender, NoSoundfontMeansSilence) {
    MidiRenderer r(22050, {QStringLiteral("/nonexistent.sf2")});
    EXPECT_TRUE(r.render(Fixtures::midiFile({{0, 480, 60}})).empty());
}

TEST_F(Mixer, IdleDeviceClosesAndTheNextSoundOpensIt) {
    // An open device wakes the program for every buffer even in silence.
    device.setIdleCloseMs(150);
    const QString beep = file("beep.wav", Fixtures::sineWav(700, 300));
    playOut(beep, QStringLiteral("S1"));
    EXPECT_TRUE(eventually([&] { return !device.active(); })) << "still open in silence";
    const int opened = device.activations();
    // A WAV opened while closed, played after; then a MIDI; then speech-sized pushes.
    startCapture();
    playOut(beep, QStringLiteral("S2"));
    EXPECT_EQ(device.activations(), opened + 1);
    EXPECT_GT(Fixtures::peak(stopCapture()), 1000);
    ASSERT_TRUE(eventually([&] { return !device.active(); }));
    snd.PlaySnd(file("tune.mid", Fixtures::midiFile({{0, 480, 60}})), QStringLiteral("S3"), false);
    EXPECT_TRUE(device.active());
    EXPECT_TRUE(device.playing(2));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(device.active()) << "closed while a song played";
    EXPECT_TRUE(eventually([&] { return !device.active(); })) << "still open after the song";
    const std::vector<std::int16_t> frames(2 * 4800, 3000);
    device.speechPush(frames.data(), 4800, device.speechEpoch());
    EXPECT_TRUE(device.active()) << "speech opens it too";
    EXPECT_GT(device.speechQueuedFrames(), 0);
}

// Any thread may be the one that opens the idle device again (the speech
// worker, a caller's own): the sound must play, and nothing of SDL's may stay
// behind for that thread once it ends (seen by the leak checker of
// `make sanitize`).
TEST_F(Mixer, AThreadThatEndsOpensTheIdleDeviceAgain) {
    device.setIdleCloseMs(100);
    ASSERT_TRUE(eventually([&] { return !device.active(); })) << "still open in silence";
    const int opened = device.activations();
    startCapture();
    std::thread([&] {
        const std::vector<std::int16_t> frames(2 * 4800, 3000);
        device.speechPush(frames.data(), 4800, device.speechEpoch());
    }).join();
    EXPECT_EQ(device.activations(), opened + 1);
    EXPECT_TRUE(eventually([&] { return capturedPeak() >= 3000; })) << "the speech was not heard";
    stopCapture();
    EXPECT_TRUE(eventually([&] { return !device.active(); })) << "still open after the speech";
}

TEST(MixerFallback, WithoutADeviceTheDummyDriverTakesOver) {
    const QByteArray saved = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    {
        MixerDevice d;
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(d.driver(), QStringLiteral("dummy"));
    }
    qputenv("SDL_AUDIODRIVER", saved);
}
