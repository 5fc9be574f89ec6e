// The speech engine on the mixer's speech channel (SDL's dummy driver), and
// its settings.
#include "SoundFixtures.h"
#include "companion/Cp932.h"
#include "settings/OptionValues.h"
#include "sound/EspeakSpeechEngine.h"
#include "sound/EspeakVoice.h"
#include "sound/KTape.h"
#include "sound/KanaReader.h"
#include "sound/MixerDevice.h"
#include "sound/SoundSystem.h"
#include "sound/SpeechSynth.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A real engine on a real mixer device, with every mixed buffer copied into heard. The copying
// happens on the mixing thread while the test body polls, so heard and buffers may only be touched
// with m held. The engine is declared after the device it was created on and is therefore
// destroyed before it.
struct Speech : ::testing::Test {
    QTemporaryDir dir;
    MixerDevice device;
    std::unique_ptr<EspeakSpeechEngine> engine;

    std::mutex m;
    std::vector<std::int16_t> heard;
    int buffers = 0;

    // Both files live in the test's own temporary folder; every other field keeps its default.
    EspeakSpeechEngine::Config config() const {
        EspeakSpeechEngine::Config c;
        c.settingsPath = dir.filePath("speech.ini");
        c.wordsPath = dir.filePath("speech-words.txt");
        return c;
    }
    void SetUp() override {
        QString error;
        engine = EspeakSpeechEngine::create(device, config(), &error);
        ASSERT_NE(engine, nullptr) << error.toStdString();
        // The samples are interleaved stereo, hence two per frame. The tap is set only after the
        // engine exists, and buffers counts calls even when they carry silence.
        device.setPostMixTap([this](const std::int16_t* s, int frames) {
            std::lock_guard lock(m);
            heard.insert(heard.end(), s, s + frames * 2);
            ++buffers;
        });
    }
    // The tap holds this and writes to heard, so it has to be gone before the fixture's members
    // are destroyed.
    void TearDown() override { device.setPostMixTap(nullptr); }
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // limit of 0. Call it without holding m: conditions that use heardPeak lock m themselves, and
    // a std::mutex locked twice by one thread deadlocks.
    bool waitFor(const std::function<bool()>& cond, int ms) {
        QElapsedTimer t;
        t.start();
        while (!cond()) {
            if (t.elapsed() > ms)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
    // The peak covers everything since the tap was set or heard was last cleared, so it never
    // falls by itself when speech ends.
    int heardPeak() {
        std::lock_guard lock(m);
        return Fixtures::peak(heard);
    }
};

} // namespace

TEST_F(Speech, TsugiWaEkimaeDesuIsHeard) {
    const QString text = QStringLiteral("次は、駅前です");
    engine->speak(text);
    // This relies on speaking() being true as soon as speak returns. Otherwise the wait would end
    // at once and the peak would be taken from silence.
    ASSERT_TRUE(waitFor([&] { return !engine->speaking(); }, 20000));
    EXPECT_GT(heardPeak(), 2000);
    // Loudness cannot tell how the particle は was read, so the phonemes are checked separately: it
    // has to come out as "wa", not "ha".
    const QString kana = KanaReader::create()->reading(text);
    EXPECT_TRUE(EspeakVoice::phonemes(kana).contains(QStringLiteral("wa")))
        << EspeakVoice::phonemes(kana).toStdString();
}

// A stop name holding a terminal's escape sequences or control characters
// is spoken as its words alone: every text the engine, the offline sound and
// rid860-speak speak goes to the voice through SegmentsToSpeak.
TEST(SpeechOfNames, TheVoiceIsNeverGivenControlCharacters) {
    ASSERT_TRUE(EspeakVoice::open({}, QStringLiteral("ja")));
    auto reader = KanaReader::create();
    ASSERT_NE(reader, nullptr);
    const auto given = [&](const QString& text) {
        QStringList out;
        for (const KanaReader::Segment& seg : SegmentsToSpeak(*reader, text))
            out << seg.text + (seg.english ? QStringLiteral(" (en)") : QString());
        return out;
    };
    const QStringList clean = given(QStringLiteral("次は、駅前です。"));
    for (const QString& text :
         {QStringLiteral("次は、\x1b[31m駅前\x1b[0mです。"),
          QStringLiteral("次は、\x1b]0;title\x07駅前です。"),
          QStringLiteral("次は、駅\a前\x7fです。"), QStringLiteral("\r\n次は、駅前です。")})
        EXPECT_EQ(given(text), clean) << text.toStdString();
    // What a reading lets through, the voice leaves out as well.
    EXPECT_EQ(EspeakVoice::phonemes(QStringLiteral("え\x07き")),
              EspeakVoice::phonemes(QStringLiteral("えき")));
}

namespace {
// Seconds of speech the voices make of `text`, segment by segment as the engine speaks it.
double spokenSeconds(KanaReader& reader, const QString& text) {
    // Only the lengths are added up and no device is involved, so the result depends neither on
    // playback nor on the machine's speed.
    qint64 samples = 0;
    for (const KanaReader::Segment& seg : reader.segments(text)) {
        EspeakVoice::Params p;
        p.voice = seg.english ? QStringLiteral("en") : QStringLiteral("ja");
        EspeakVoice::synth(seg.text, p, [&](const std::int16_t*, int n) {
            samples += n;
            return true;
        });
    }
    // The division is done in double, since whole seconds would be too coarse: 33075 samples at a
    // rate of 22050 give 1.5 s, not 1.
    return static_cast<double>(samples) / EspeakVoice::sampleRate();
}
} // namespace

TEST(SpeechLength, LatinLettersSoundAsTheirKatakanaSpelling) {
    // No engine is created in this test, so the voices are opened directly before anything is
    // synthesized.
    ASSERT_TRUE(EspeakVoice::open({}, QStringLiteral("ja")));
    auto reader = KanaReader::create();
    ASSERT_NE(reader, nullptr);
    // Given to the Japanese voice as written, IC turned it English and it
    // read the kana after as "Japanese letter": 5.2 s against 2.0 s.
    const struct {
        const char* latin;
        const char* katakana;
    } cases[] = {
        {"ICカードをタッチしてください。", "アイシーカードをタッチしてください。"},
        {"JRバスにお乗り換えください。", "ジェイアールバスにお乗り換えください。"},
        {"Wi-Fiがご利用いただけます。", "ワイファイがご利用いただけます。"},
    };
    for (const auto& c : cases) {
        const double latin = spokenSeconds(*reader, QString::fromUtf8(c.latin));
        const double kana = spokenSeconds(*reader, QString::fromUtf8(c.katakana));
        // A reference close to silence would make the ratio below meaningless.
        EXPECT_GT(kana, 0.5) << c.katakana;
        // Against a katakana reading of 2.0 s, the Latin spelling must take between 1.7 and 2.3 s.
        // The lower bound catches letters that were dropped, the upper one letters read out at
        // length.
        EXPECT_LT(latin, kana * 1.15) << c.latin;
        EXPECT_GT(latin, kana * 0.85) << c.latin;
    }
    // An English sentence in the English voice, not spelt letter by letter (4.6 s).
    const double english = spokenSeconds(*reader, QStringLiteral("Thank you for riding."));
    EXPECT_GT(english, 0.5);
    EXPECT_LT(english, 2.0);
}

// Closed while idle, the device is opened again by the speech engine's own
// thread: what SDL keeps for that thread must go with it (the sanitizer's
// leak check sees it otherwise).
TEST_F(Speech, SpeechAfterTheIdleCloseOpensTheDeviceAgain) {
    device.setIdleCloseMs(50);
    // Speaking before the device has really closed would use the open one and never reach the
    // reopening.
    ASSERT_TRUE(waitFor([&] { return !device.active(); }, 20000));
    engine->speak(QStringLiteral("次は、駅前です"));
    ASSERT_TRUE(waitFor([&] { return !engine->speaking(); }, 20000));
    EXPECT_GT(heardPeak(), 2000);
}

TEST_F(Speech, StopEndsSpeechAtOnce) {
    engine->speak(QStringLiteral("次は、市役所前です。お降りの方はお知らせください。"
                                 "バスが停まるまで席を立たないでください。"));
    // Stopping only once speech is audible makes sure that sound already playing is cut, not just
    // text still waiting to be synthesized.
    ASSERT_TRUE(waitFor([&] { return heardPeak() > 2000; }, 20000));
    engine->stop();
    int after;
    {
        // The count is taken and the samples are cleared under one lock, so both start from the
        // same buffer.
        std::lock_guard lock(m);
        after = buffers;
        heard.clear();
    }
    // The lock is not held during the sleep, or the tap would block and no new buffers would
    // arrive.
    std::this_thread::sleep_for(400ms);
    std::lock_guard lock(m);
    // The buffer being mixed when stop came may still hold speech.
    const size_t skip =
        std::min(heard.size(), static_cast<size_t>(2 * MixerDevice::kBufferFrames * 2));
    const std::vector<std::int16_t> rest(heard.begin() + static_cast<std::ptrdiff_t>(skip),
                                         heard.end());
    // The mixer must have kept running; without new buffers the silence checked next would prove
    // nothing.
    EXPECT_GT(buffers - after, 5);
    EXPECT_EQ(Fixtures::peak(rest), 0);
    EXPECT_FALSE(engine->speaking());
}

TEST_F(Speech, ANewSpeakReplacesTheOld) {
    engine->speak(QString(2000, QChar(u'あ')));
    ASSERT_TRUE(waitFor([&] { return heardPeak() > 2000; }, 20000));
    // If the new text were queued behind the old one, speaking() would stay true far beyond the 20
    // seconds allowed.
    engine->speak(QStringLiteral("はい"));
    ASSERT_TRUE(waitFor([&] { return !engine->speaking(); }, 20000))
        << "two thousand あ would take minutes";
}

TEST_F(Speech, HugeTextKeepsTheQueueShortAndStops) {
    QString text;
    // The sentence has 10 characters, so 10,000 rounds give exactly 100,000.
    while (text.size() < 100000)
        text += QStringLiteral("次は、市役所前です。");
    engine->speak(text);
    std::this_thread::sleep_for(600ms);
    // Frames divided by the rate are seconds, so at most three seconds of sound may be waiting.
    // The 600 ms before this give an unbounded synthesizer time to run ahead.
    EXPECT_LE(device.speechQueuedFrames(), device.rate() * 3);
    engine->stop();
    // How soon a stop takes is StopEndsSpeechAtOnce's to say; here, that it
    // ends at all on a text of minutes.
    EXPECT_TRUE(waitFor([&] { return !engine->speaking(); }, 30000));
}

TEST_F(Speech, MissingVoiceOrDictionaryFailsCreation) {
    const struct {
        const char* name;
        void (*change)(EspeakSpeechEngine::Config&);
    } cases[] = {
        {"no such voice",
         [](EspeakSpeechEngine::Config& c) { c.voice = QStringLiteral("zz-none"); }},
        {"no voice data",
         [](EspeakSpeechEngine::Config& c) { c.espeakDataPath = QStringLiteral("/nonexistent"); }},
        {"no dictionary",
         [](EspeakSpeechEngine::Config& c) {
             c.mecabArgs = QStringLiteral("-d /nonexistent/dic");
         }},
    };
    // The fixture's engine is released first, so each attempt starts without another engine alive.
    engine.reset();
    for (const auto& c : cases) {
        // Each case starts from a fresh working configuration, so exactly one thing is broken at a
        // time.
        EspeakSpeechEngine::Config cfg = config();
        c.change(cfg);
        QString error;
        EXPECT_EQ(EspeakSpeechEngine::create(device, cfg, &error), nullptr) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    // A failed attempt leaves nothing behind that stops the next one.
    engine = EspeakSpeechEngine::create(device, config());
    ASSERT_NE(engine, nullptr);
    engine->speak(QStringLiteral("はい"));
    ASSERT_TRUE(waitFor([&] { return !engine->speaking(); }, 20000));
    // The tap from SetUp is still on the device, so heard collects the speech of the new engine
    // too.
    EXPECT_GT(heardPeak(), 1000);
}

TEST(SpeechSettings, RoundTripAndRanges) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/speech.ini");
    EXPECT_EQ(SpeechSettings::load(path), SpeechSettings{});
    SpeechSettings s;
    s.rate = 220;
    s.pitch = 30;
    s.volume = 70;
    ASSERT_TRUE(s.save(path));
    EXPECT_EQ(SpeechSettings::load(path), s);
    Fixtures::writeFile(path, "[voice]\nrate=9999\npitch=-5\nvolume=abc\n");
    const SpeechSettings c = SpeechSettings::load(path);
    EXPECT_EQ(c.rate, SpeechSettings::kMaxRate);
    EXPECT_EQ(c.pitch, SpeechSettings::kMinPitch);
    EXPECT_EQ(c.volume, 0);
    // Written by hand: comments, blanks and other groups are passed over.
    Fixtures::writeFile(path, "; mine\n[other]\nrate=100\n[voice]\n  rate = 200 \n");
    EXPECT_EQ(SpeechSettings::load(path).rate, 200);
    EXPECT_EQ(SpeechSettings::load(path).pitch, SpeechSettings::kDefaultPitch);
    EXPECT_TRUE(SpeechSettings::defaultPath().endsWith(QStringLiteral("/rid860/speech.ini")));
}

// A save sets the voice's three keys and keeps what else the file holds:
// other groups, keys it does not know, comments, line ends.
TEST(SpeechSettings, ASaveKeepsWhatItDoesNotKnow) {
    QTemporaryDir dir;
    const QString path = dir.filePath("speech.ini");
    SpeechSettings s;
    s.rate = 220;
    s.pitch = 30;
    s.volume = 70;
    const struct {
        const char *before, *after;
    } cases[] = {
        {"; mine\n[reader]\ndictionary=/x\n\n[voice]\nrate=100\nengine=espeak\n\n[later]\nk=v\n",
         "; "
         "mine\n[reader]\ndictionary=/x\n\n[voice]\nrate=220\nengine=espeak\npitch=30\nvolume=70\n"
         "\n[later]\nk=v\n"},
        {"[voice]\r\nvolume = 5\r\nrate=1\r\nrate=2\r\n",
         "[voice]\r\nvolume=70\r\nrate=220\r\nrate=220\r\npitch=30\r\n"},
        {"[other]\nrate=1", "[other]\nrate=1\n[voice]\nrate=220\npitch=30\nvolume=70\n"},
        {"", "[voice]\nrate=220\npitch=30\nvolume=70\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        Fixtures::writeFile(path, c.before);
        ASSERT_TRUE(s.save(path));
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), QByteArray(c.after));
        EXPECT_EQ(SpeechSettings::load(path), s);
    }
}

// The chain the control panel runs on the real mixer: next starts the chime,
// the mixer tells its end, and only then is the entry spoken, whose own end
// is told once it has been heard.
TEST(SoundChain, NextWaitsForTheChimeThenSpeaks) {
    QTemporaryDir dir;
    SoundSystem sys;
    Fixtures::EndsHeard ends;
    sys.device.setEndListener(&ends);
    OptionValues options{QDate(2026, 1, 1)};
    const QString chime = dir.filePath("chime.wav");
    Fixtures::writeFile(chime, Fixtures::sineWav(660, 300));
    options.setText(OptId::txtSelectSound_4, chime);
    options.select(OptId::Option2_3);
    options.select(OptId::Option7_0);
    Fixtures::writeFile(dir.filePath("9tp.csv"),
                        Cp932::encodeLenient(QStringLiteral("次は、駅前です,0,1\r\n")));
    EspeakSpeechEngine::Config config;
    config.settingsPath = dir.filePath("speech.ini");
    config.wordsPath = dir.filePath("speech-words.txt");
    KTape tape(
        options, sys.snd, [&] { return sys.makeSpeechEngine(config); },
        [] { return QStringLiteral("Debian"); });
    tape.InitTape();
    ASSERT_TRUE(tape.SpeechAvailable());
    ASSERT_EQ(tape.LoadTapeData(folderPrefix(dir.path()), QStringLiteral("9")), TapeLoad::Loaded);

    const qint64 pressed = ends.elapsedMs();
    const TapeCue cue = tape.TapeNext();
    EXPECT_LT(ends.elapsedMs() - pressed, 200) << "the press waited for the chime";
    ASSERT_TRUE(cue.waitChime);
    ASSERT_TRUE(cue.chime.plays());
    const qint64 chimeEnd = ends.soundAt(cue.chime.id);
    EXPECT_GE(chimeEnd - pressed, 270) << "the chime plays to its end";
    const TapeSpeech speech = tape.SpeakTape(cue.position);
    ASSERT_NE(speech.id, 0u);
    auto* engine = static_cast<EspeakSpeechEngine*>(tape.engine());
    EXPECT_TRUE(engine->speaking());
    const qint64 spoken = ends.speechAt(speech.id);
    ASSERT_GE(spoken, 0) << "the speech's end was not told";
    EXPECT_GT(spoken - chimeEnd, 300);

    // A speech stopped before its end is never told to have ended.
    const TapeSpeech stopped = tape.SpeakTape(cue.position);
    tape.StopTape();
    EXPECT_EQ(ends.speechAt(stopped.id, 1500), -1);
    tape.ReleaseTape();
    sys.device.setEndListener(nullptr);
}

TEST(SoundChain, WithoutTheDictionarySpeechIsUnavailable) {
    QTemporaryDir dir;
    SoundSystem sys;
    OptionValues options{QDate(2026, 1, 1)};
    EspeakSpeechEngine::Config config;
    config.settingsPath = dir.filePath("speech.ini");
    config.wordsPath = dir.filePath("speech-words.txt");
    config.mecabArgs = QStringLiteral("-d /nonexistent/dic");
    KTape tape(
        options, sys.snd, [&] { return sys.makeSpeechEngine(config); },
        [] { return QStringLiteral("Debian"); });
    EXPECT_FALSE(tape.InitTape());
    EXPECT_FALSE(tape.SpeechAvailable());
}
