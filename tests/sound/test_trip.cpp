// A whole trip of demo route 7 (its fare file and its announcement file) run
// by the control panel's own logic on the simulated clock: the route set, the
// lamp test and every press of 送り, as fast as the machine goes, with no
// window, no sound card and no turn of the event loop, on the display without
// a window that the tools draw.
#include "HeadlessDisplay.h"
#include "SoundFixtures.h"
#include "settings/OptionValues.h"
#include "sound/KTape.h"
#include "sound/RenderedLengths.h"
#include "sound/SimulatedSound.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Kind = TripEvent::Kind;

// The events of `kind` among `events`.
std::vector<TripEvent> only(const std::vector<TripEvent>& events, Kind kind) {
    std::vector<TripEvent> out;
    for (const TripEvent& e : events)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

struct DemoTrip : ::testing::Test {
    QTemporaryDir dir;
    HeadlessDisplay trip;
    OptionValues& options = trip.options();
    RenderedLengths lengths;
    SimulatedChannels channels{trip.tripClock(), lengths, trip.trip()};
    SndAPI snd{channels};
    SimulatedSpeech* voice = nullptr;
    KTape tape{options, snd, [this] {
                   auto engine =
                       std::make_unique<SimulatedSpeech>(trip.tripClock(), lengths, trip.trip());
                   voice = engine.get();
                   return engine;
               }};
    QString chime[3];
    QString stepSound;

    void SetUp() override {
        const QString demo = QStringLiteral(RID_DEMO_BUILT);
        options.setText(OptId::Text2_0, demo);
        options.setText(OptId::Text2_1, demo);
        // Chimes of three lengths for the three sound flags, played out
        // before the speech; a MIDI step sound, played out before the fares.
        for (int i = 0; i < 3; ++i) {
            chime[i] = dir.filePath(QStringLiteral("chime%1.wav").arg(i + 1));
            Fixtures::writeFile(chime[i], Fixtures::sineWav(660, 400 + 200 * i));
        }
        options.setText(OptId::txtSelectSound_4, chime[0]);
        options.setText(OptId::txtSelectSound_5, chime[1]);
        options.setText(OptId::txtSelectSound_6, chime[2]);
        options.select(OptId::Option2_3);
        options.select(OptId::Option7_0);
        stepSound = dir.filePath(QStringLiteral("step.mid"));
        Fixtures::writeFile(stepSound, Fixtures::midiFile({{0, 240, 72}, {240, 240, 76}}));
        options.setText(OptId::txtSelectSound_7, stepSound);
        options.select(OptId::Option2_0);
        options.select(OptId::Option6_0);
        trip.attach(snd, tape);
    }
};

} // namespace

TEST_F(DemoTrip, EveryPressOfTheTapeShowsItsStopAtItsTime) {
    // Anything queued on the event loop would run only if it turned.
    bool loopTurned = false;
    QTimer::singleShot(0, [&] { loopTurned = true; });

    const qint64 midiMs = lengths.soundMs(SoundKind::Midi, stepSound);
    ASSERT_GT(midiMs, 400) << "the step sound did not render";
    const qint64 chimeMs[3] = {400, 600, 800}; // from the WAV headers

    // The route set: the lamp test for three seconds, then the first stop.
    const std::vector<TripEvent> set =
        trip.setRouteOnKeypad(QStringLiteral("7"), QStringLiteral("1"));
    ASSERT_TRUE(trip.messages().isEmpty()) << trip.messages().join(u'\n').toStdString();
    const auto lampOn = only(set, Kind::LampTestOn);
    const auto lampOff = only(set, Kind::LampTestOff);
    ASSERT_EQ(lampOn.size(), 1u);
    ASSERT_EQ(lampOff.size(), 1u);
    EXPECT_EQ(lampOff[0].atMs - lampOn[0].atMs, 3000);
    ASSERT_EQ(only(set, Kind::StopShown).size(), 1u);
    EXPECT_EQ(only(set, Kind::StopShown)[0].atMs, lampOff[0].atMs);
    EXPECT_EQ(trip.stopNameText(), QStringLiteral("港町駅前"));
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->routeStops().size(), 10);

    // The file's entries in order: the greeting, nine 次は that step to
    // their stop, the thanks, each followed by its English; then a press past
    // the end.
    const struct {
        int entry;
        bool steps;
        const char* stop; // shown once the press is over
        const char* cell1;
        int flag; // the chime's sound flag, 0 for none
        const char* spoken;
    } presses[] = {
        {1, false, "港町駅前", "0", 1,
         "ご乗車ありがとうございます。このバスは星見ヶ原経由、山寺温泉行きです。"},
        {2, false, "港町駅前", "0", 0, "This bus is bound for Yamadera Onsen via Hoshimigahara."},
        {3, true, "市役所前", "180", 2, "次は、市役所前です。"},
        {4, false, "市役所前", "180", 0, "The next stop is City Hall."},
        {5, true, "中央通り", "220", 2, "次は、中央通りです。"},
        {6, false, "中央通り", "220", 0, "The next stop is Chuo-dori."},
        {7, true, "星見ヶ原", "220", 2, "次は、星見ヶ原です。"},
        {8, false, "星見ヶ原", "220", 0, "The next stop is Hoshimigahara."},
        {9, true, "鷹巣台", "260", 2, "次は、鷹巣台です。"},
        {10, false, "鷹巣台", "260", 0, "The next stop is Takanosudai."},
        {11, true, "東雲町", "260", 2, "次は、東雲町です。"},
        {12, false, "東雲町", "260", 0, "The next stop is Shinonome-cho."},
        {13, true, "新田", "300", 2, "次は、新田です。"},
        {14, false, "新田", "300", 0, "The next stop is Nitta."},
        {15, true, "御幸橋", "300", 2, "次は、御幸橋です。"},
        {16, false, "御幸橋", "300", 0, "The next stop is Miyuki-bashi."},
        {17, true, "上河内", "350", 2, "次は、上河内です。"},
        {18, false, "上河内", "350", 0, "The next stop is Kamigochi."},
        {19, true, "山寺温泉", "350", 2, "次は、終点、山寺温泉です。"},
        {20, false, "山寺温泉", "350", 0, "The next stop is Yamadera Onsen, the last stop."},
        {21, false, "山寺温泉", "350", 3, "ご乗車ありがとうございました。"},
        {22, false, "山寺温泉", "350", 0, "Thank you for riding."},
        {22, false, "山寺温泉", "350", 0, nullptr},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.entry);
        const qint64 pressed = trip.tripClock().nowMs();
        bool settled = false;
        const std::vector<TripEvent> ev = trip.press(&ControlPanel::TapeNextPressed, &settled);
        ASSERT_TRUE(settled);
        EXPECT_EQ(tape.GetTapePos(), p.entry);
        EXPECT_EQ(trip.stopNameText(), QString::fromUtf8(p.stop));
        EXPECT_EQ(trip.state().cell(1).Value().text(), QString::fromLatin1(p.cell1));

        const auto sounds = only(ev, Kind::SoundStarted);
        const auto speeches = only(ev, Kind::SpeechStarted);
        const auto shown = only(ev, Kind::StopShown);
        if (!p.spoken) {
            EXPECT_TRUE(sounds.empty());
            EXPECT_TRUE(speeches.empty());
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(trip.tripClock().nowMs(), pressed);
            continue;
        }
        // The chime at the press, on S3; the speech once it has played out.
        qint64 spokenAt = pressed;
        size_t stepSoundAt = 0;
        if (p.flag > 0) {
            ASSERT_GE(sounds.size(), 1u);
            EXPECT_EQ(sounds[0].atMs, pressed);
            EXPECT_EQ(sounds[0].number, 3);
            EXPECT_EQ(sounds[0].text, chime[p.flag - 1]);
            spokenAt += chimeMs[p.flag - 1];
            stepSoundAt = 1;
        }
        ASSERT_EQ(speeches.size(), 1u);
        EXPECT_EQ(speeches[0].text, QString::fromUtf8(p.spoken));
        EXPECT_EQ(speeches[0].number, p.entry);
        EXPECT_EQ(speeches[0].atMs, spokenAt);
        // Its end comes as long after as the voice takes to say it.
        const auto ended = only(ev, Kind::SpeechEnded);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].atMs - spokenAt, lengths.speechMs(QString::fromUtf8(p.spoken)));
        EXPECT_GT(ended[0].atMs - spokenAt, 500);
        if (p.steps) {
            // The step sound on S2 with the speech, the fares once it has
            // played out.
            ASSERT_EQ(sounds.size(), stepSoundAt + 1);
            EXPECT_EQ(sounds[stepSoundAt].number, 2);
            EXPECT_EQ(sounds[stepSoundAt].atMs, spokenAt);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].atMs, spokenAt + midiMs);
        } else {
            EXPECT_EQ(sounds.size(), stepSoundAt);
            EXPECT_TRUE(shown.empty());
        }
    }
    EXPECT_EQ(voice->spoken().size(), 22);
    EXPECT_FALSE(loopTurned);
}

// The same trip with the chime played while speaking and the step sound while
// the fares change: a press starts all at once and shows its stop at once.
TEST_F(DemoTrip, WithoutPlayingOutEveryPressShowsItsStopAtOnce) {
    options.select(OptId::Option7_1);
    options.select(OptId::Option6_1);
    trip.setRouteOnKeypad(QStringLiteral("7"), QStringLiteral("1"));
    std::vector<int> stops;
    for (int entry = 1; entry <= tape.GetTapeCount(); ++entry) {
        const qint64 pressed = trip.tripClock().nowMs();
        const std::vector<TripEvent> ev = trip.press(&ControlPanel::TapeNextPressed);
        EXPECT_EQ(only(ev, Kind::SpeechStarted).at(0).atMs, pressed) << entry;
        for (const TripEvent& e : only(ev, Kind::StopShown)) {
            EXPECT_EQ(e.atMs, pressed) << entry;
            stops.push_back(e.number);
        }
    }
    EXPECT_EQ(stops, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(trip.stopNameText(), QStringLiteral("山寺温泉"));
}

// A press that comes while an earlier one still waits runs after it.
TEST_F(DemoTrip, PressesGivenAtTheirOwnTimesWaitForTheOneBefore) {
    trip.setRouteOnKeypad(QStringLiteral("7"), QStringLiteral("1"));
    trip.press(&ControlPanel::TapeNextPressed); // the greeting
    trip.press(&ControlPanel::TapeNextPressed); // and its English
    const qint64 t0 = trip.tripClock().nowMs();
    trip.panel().TapeNextPressed(); // 次は、市役所前: chime 600 ms, then the step sound
    trip.tripClock().advanceBy(100);
    trip.panel().TapeNextPressed(); // its English, pressed during the chime
    trip.panel().TapeNextPressed(); // 次は、中央通り
    trip.tripClock().runUntilIdle();
    const auto shown = only(trip.events(), Kind::StopShown);
    ASSERT_EQ(shown.size(), 3u);
    const qint64 midiMs = lengths.soundMs(SoundKind::Midi, stepSound);
    EXPECT_EQ(shown[1].atMs, t0 + 600 + midiMs);
    EXPECT_EQ(shown[2].atMs, t0 + 2 * (600 + midiMs));
    EXPECT_EQ(trip.stopNameText(), QStringLiteral("中央通り"));
}

TEST(RenderedLengths, SoundsAsTheChannelsPlayThemAndSpeechAsTheVoiceSaysIt) {
    QTemporaryDir dir;
    RenderedLengths lengths;
    auto file = [&](const char* name, const QByteArray& bytes) {
        const QString p = dir.filePath(QString::fromLatin1(name));
        Fixtures::writeFile(p, bytes);
        return p;
    };
    EXPECT_EQ(lengths.soundMs(SoundKind::Wave, file("a.wav", Fixtures::sineWav(440, 1250, 8000))),
              1250);
    EXPECT_EQ(lengths.soundMs(SoundKind::Wave, file("b.wav", Fixtures::sineWav(440, 300, 8000, 2))),
              300);
    EXPECT_EQ(lengths.soundMs(SoundKind::Wave, file("c.wav", "not a sound")), -1);
    EXPECT_EQ(lengths.soundMs(SoundKind::Midi, file("d.mid", "not a song")), -1);
    EXPECT_EQ(lengths.soundMs(SoundKind::Wave, dir.filePath("missing.wav")), -1);
    // Two seconds of notes and the notes' ring after them.
    const QString songFile = file("e.mid", Fixtures::midiFile({{0, 1920, 60}}));
    const qint64 song = lengths.soundMs(SoundKind::Midi, songFile);
    EXPECT_GT(song, 1900);
    EXPECT_LT(song, 2000 + 1500);
    // Measured alike every time, so that a trip comes out the same.
    RenderedLengths again;
    EXPECT_EQ(again.soundMs(SoundKind::Midi, songFile), song);
    const qint64 shortText = lengths.speechMs(QStringLiteral("次は、駅前です。"));
    const qint64 longText =
        lengths.speechMs(QStringLiteral("次は、駅前です。お降りの方はお知らせください。"));
    EXPECT_GT(shortText, 500);
    EXPECT_GT(longText, shortText + 500);
}
