// A trip's sound made without a device: each sound lasts what the program
// plays of it, sounds on two channels add as the mixer adds them, a song is
// what the mixer's MIDI stream gives, and a file the program would not play
// is nothing, with why.
#include "SoundFixtures.h"
#include "sound/KanaReader.h"
#include "sound/MidiStream.h"
#include "sound/OfflineSound.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::vector<std::int16_t> mixAll(OfflineSound& sound, int frames) {
    std::vector<std::int16_t> out(static_cast<size_t>(frames) * 2);
    sound.mix(out.data(), frames);
    return out;
}

std::vector<std::int16_t> clipSamples(OfflineClip& clip) {
    std::vector<std::int16_t> out(static_cast<size_t>(clip.frames()) * 2);
    EXPECT_EQ(clip.read(out.data(), static_cast<int>(clip.frames())), clip.frames());
    return out;
}

} // namespace

TEST(OfflineSound, WavLastsItsLengthAtTheOutputRateAndTwoChannelsAdd) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chime.wav"));
    Fixtures::writeFile(path, Fixtures::sineWav(440, 500, 22050, 1, 0.4));
    OfflineSound sound(48000);
    auto one = sound.wave(path);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->frames(), 24000);

    sound.play(0, std::move(one));
    const auto alone = mixAll(sound, 12000);
    EXPECT_GT(Fixtures::toneLevel(alone, 48000, 440), 0.1);
    // The second half with the same tone started on S2 at once: twice as loud.
    sound.play(1, sound.wave(path));
    const auto both = mixAll(sound, 12000);
    EXPECT_NEAR(Fixtures::peak(both), 2 * Fixtures::peak(alone), 0.05 * Fixtures::peak(alone));
    EXPECT_TRUE(sound.playing());
    // S1 ends on its frame; S2 goes on for its own length, then all is silent.
    const auto last = mixAll(sound, 12000);
    EXPECT_NEAR(Fixtures::peak(last), Fixtures::peak(alone), 0.05 * Fixtures::peak(alone));
    EXPECT_FALSE(sound.playing());
    EXPECT_EQ(Fixtures::peak(mixAll(sound, 4800)), 0);
    EXPECT_EQ(sound.position(), 40800);
}

TEST(OfflineSound, SongIsWhatTheMixersStreamPlays) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chime.mid"));
    const QByteArray song = Fixtures::midiFile({{0, 240, 72}, {240, 480, 76}, {720, 480, 79}});
    Fixtures::writeFile(path, song);
    OfflineSound sound(48000);
    auto clip = sound.midi(path);
    ASSERT_NE(clip, nullptr);
    const auto offline = clipSamples(*clip);

    MidiStream stream(48000);
    stream.start(song);
    std::vector<std::int16_t> played;
    std::vector<std::int16_t> block(1024 * 2);
    while (stream.waitReady(10000) && !stream.drained()) {
        const int n = stream.read(block.data(), 1024);
        played.insert(played.end(), block.begin(), block.begin() + 2 * n);
    }
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(offline, played);
}

// The voice carries a little state from one text to the next (its flutter),
// so the same text is not the same samples twice in one run; a run of the
// same texts in a new process is (the trip's tests compare two recordings).
TEST(OfflineSound, SpeechIsTheVoicesSoundForExactlyItsLength) {
    QString error;
    auto reader = KanaReader::create({}, &error);
    ASSERT_NE(reader, nullptr) << error.toStdString();
    OfflineSound sound(48000);
    auto clip = sound.speech(*reader, QStringLiteral("次は、駅前です。"), SpeechSettings{}, &error);
    ASSERT_NE(clip, nullptr) << error.toStdString();
    EXPECT_GT(clip->frames(), 48000 / 2);
    const auto samples = clipSamples(*clip);
    EXPECT_GT(Fixtures::peak(samples), 1000);
    std::int16_t more[2 * 16];
    EXPECT_EQ(clip->read(more, 16), 0);
}

TEST(OfflineSound, FilesTheProgramWouldNotPlayAreNothingWithWhy) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.wav"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString mp3 = dir.filePath(QStringLiteral("song.wav"));
    Fixtures::writeFile(mp3, QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) +
                                 QByteArray(4000, '\xff'));
    const QString text = dir.filePath(QStringLiteral("notes.mid"));
    Fixtures::writeFile(text, QByteArray("MThd but not really a song at all, only words"));
    OfflineSound sound;
    struct Case {
        QString path;
        bool midi;
    };
    for (const Case& c : {Case{dir.filePath(QStringLiteral("none.wav")), false}, Case{fifo, false},
                          Case{mp3, false}, Case{text, true}, Case{dir.path(), true}}) {
        SCOPED_TRACE(c.path.toStdString());
        QString why;
        EXPECT_EQ(c.midi ? sound.midi(c.path, &why) : sound.wave(c.path, &why), nullptr);
        EXPECT_FALSE(why.isEmpty());
    }
}
