// PlaySnd's steps against a back-end that records what it is asked to do.
#include "SoundFixtures.h"
#include "sound/SndAPI.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands in for the real back-end. Each call adds its verb and zero-based channel number to one
// log, so a test can compare the exact order of calls; the path given to an open is dropped.
class RecordingChannels : public AudioChannels {
public:
    QStringList log;
    void close(int ch) override { log << QStringLiteral("close %1").arg(ch); }
    void openWave(int ch, const QString&) override { log << QStringLiteral("wave %1").arg(ch); }
    void openMidi(int ch, const QString&) override { log << QStringLiteral("midi %1").arg(ch); }
    SoundPlay play(int ch) override {
        log << QStringLiteral("play %1").arg(ch);
        // The id carries the channel, so a test can tell whose play came back: channel 2 gives
        // 102.
        return {quint64(100 + ch), 1234, 0};
    }
    void stop(int ch) override { log << QStringLiteral("stop %1").arg(ch); }
};

struct SndApiSteps : ::testing::Test {
    QTemporaryDir dir;
    RecordingChannels channels;
    // Members are built in the order declared, so channels must stay above snd, which takes it on
    // construction.
    SndAPI snd{channels};
    // PlaySnd sends nothing for a missing file, so the file must exist. One byte will do, as the
    // recorder never opens it.
    QString file(const QString& name) {
        const QString p = dir.filePath(name);
        Fixtures::writeFile(p, "x");
        return p;
    }
};

} // namespace

TEST(SoundKind, LastThreeCharactersDecide) {
    struct Case {
        const char* path;
        SoundKind kind;
    } cases[] = {
        {"a.wav", SoundKind::Wave},  {"a.WAV", SoundKind::Wave},  {"xwav", SoundKind::Wave},
        {"a.Wav", SoundKind::Wave},  {"a.mid", SoundKind::Midi},  {"a.MID", SoundKind::Midi},
        {"a.wave", SoundKind::None}, {"a.midi", SoundKind::None}, {"a.txt", SoundKind::None},
        {"a.wa", SoundKind::None},   {"", SoundKind::None},       {"a.mp3", SoundKind::None},
        {" wav", SoundKind::Wave},   {"a.wav ", SoundKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(soundKindOf(QString::fromUtf8(c.path)), c.kind) << c.path;
}

TEST_F(SndApiSteps, EmptyOrMissingFileSendsNothing) {
    EXPECT_FALSE(snd.PlaySnd(QString(), QStringLiteral("S1"), false).plays());
    EXPECT_FALSE(snd.PlaySnd(dir.filePath("missing.wav"), QStringLiteral("S1"), true).plays());
    snd.PlaySnd(dir.path(), QStringLiteral("S1"), false); // a folder is no file
    // The log gathers over all three calls, so this one check covers them together.
    EXPECT_TRUE(channels.log.isEmpty()) << channels.log.join(", ").toStdString();
}

TEST_F(SndApiSteps, OtherKindClosesTheChannelOnly) {
    EXPECT_FALSE(snd.PlaySnd(file("notes.txt"), QStringLiteral("S2"), false).plays());
    // Key S2 is channel 1. The close comes even though the kind is then refused.
    EXPECT_EQ(channels.log, QStringList{"close 1"});
}

TEST_F(SndApiSteps, NoWaitStopsThenPlays) {
    const SoundPlay p = snd.PlaySnd(file("a.WAV"), QStringLiteral("S3"), false, 500);
    EXPECT_EQ(channels.log, (QStringList{"close 2", "wave 2", "stop 2", "play 2"}));
    EXPECT_EQ(p.id, 102u);
    EXPECT_EQ(p.pauseMs, 0) << "pause is not used without wait";
}

TEST_F(SndApiSteps, WaitPlaysAndAsksForThePauseAfterTheEnd) {
    // Nothing blocks here: the caller waits for the play's end news and then
    // for the pause, on its own clock.
    const SoundPlay p = snd.PlaySnd(file("song.mid"), QStringLiteral("S1"), true, 250);
    // Unlike the play without wait, no stop comes between open and play.
    EXPECT_EQ(channels.log, (QStringList{"close 0", "midi 0", "play 0"}));
    EXPECT_EQ(p.id, 100u);
    EXPECT_EQ(p.boundMs, 1234);
    EXPECT_EQ(p.pauseMs, 250);
}

TEST_F(SndApiSteps, KeysPickTheirChannel) {
    const QString f = file("k.wav");
    for (const char* key : {"S1", "S2", "S3", "S4", "S5", "s1", ""})
        snd.PlaySnd(f, QString::fromLatin1(key), false);
    QStringList closes = channels.log.filter(QStringLiteral("close"));
    // Seven keys give four closes: S5, the lower-case s1 and the empty key reach no channel.
    EXPECT_EQ(closes, (QStringList{"close 0", "close 1", "close 2", "close 3"}));
}

TEST_F(SndApiSteps, CloseAllClosesFourInOrder) {
    // Nothing has been played here, so the closes don't depend on a channel being in use.
    snd.CloseSndAll();
    EXPECT_EQ(channels.log, (QStringList{"close 0", "close 1", "close 2", "close 3"}));
}
