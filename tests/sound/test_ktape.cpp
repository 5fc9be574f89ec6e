// mdlK_Tape: loading, the frame, the position rules, chimes and speech,
// against recording stand-ins for the engine and the sounds.
#include "SoundFixtures.h"
#include "companion/Cp932.h"
#include "settings/OptionValues.h"
#include "sound/KTape.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct Log {
    QStringList lines;
    QStringList routeWords;        // the words files the engine was handed
    QList<QStringList> routeStops; // and the stop names
};

// Holds the log by reference, so what it recorded can still be read after the tape has let the
// engine go. The status is fixed at construction.
class FakeEngine : public SpeechEngine {
public:
    explicit FakeEngine(Log& log, std::optional<qint32> status = std::nullopt)
        : log_(log), status_(status) {}
    quint64 speak(const QString& text) override {
        log_.lines << "speak " + text;
        // The speech id is the length of the log with this line in it. It is never 0, which the
        // tape answers when nothing will be heard, and clearing the log starts the ids over.
        return static_cast<quint64>(log_.lines.size());
    }
    void stop() override { log_.lines << QStringLiteral("stop"); }
    std::optional<qint32> status() const override { return status_; }
    SpeechSettings settings() const override { return {}; }
    void setSettings(const SpeechSettings&) override {}
    bool saveSettings() const override { return true; }
    void setRouteWordsFile(const QString& path) override { log_.routeWords << path; }
    void setRouteStops(const QStringList& stops) override { log_.routeStops << stops; }

private:
    Log& log_;
    std::optional<qint32> status_;
};

class FakeSound : public SoundPort {
public:
    explicit FakeSound(Log& log) : log_(log) {}
    SoundPlay PlaySnd(const QString& file, const QString& key, bool wait) override {
        log_.lines << QStringLiteral("play %1 %2%3").arg(file, key, wait ? " wait" : "");
        // The fixed id 7 lets a test recognise this play in the cue that TapeNext returns.
        return {7, 0, 0};
    }

private:
    Log& log_;
};

// The order of the members matters: sound refers to log, and tape is built from options, sound and
// engines, so those must be declared first. Destruction runs the other way, so the log outlives
// the tape and its engine.
struct Tape : ::testing::Test {
    QTemporaryDir dir;
    Log log;
    OptionValues options{QDate(2026, 1, 1)};
    FakeSound sound{log};
    bool engineFails = false;
    std::optional<qint32> engineStatus;
    // Reads engineFails and engineStatus when InitTape asks for an engine, so a test must set them
    // before that call. A later change does not reach an engine already made.
    KTape::EngineFactory engines = [this]() -> std::unique_ptr<SpeechEngine> {
        if (engineFails)
            return nullptr;
        return std::make_unique<FakeEngine>(log, engineStatus);
    };
    KTape tape{options, sound, engines,
               [] { return QStringLiteral("Debian GNU/Linux 12 (bookworm)"); }};
    // One entry per data step asked for: 1 from a next press, 0 from a back press.
    std::vector<int> steps;

    // What the control panel does with a press's cue: the entry spoken once
    // the chime allows (the panel's sequencer waits for a chime played out).
    TapeCue speakCue(const TapeCue& cue) {
        if (cue.speaks)
            tape.SpeakTape(cue.position);
        return cue;
    }
    TapeCue next() { return speakCue(tape.TapeNext()); }
    TapeCue back() { return speakCue(tape.TapeBack()); }
    // The control panel's reactions to cmdTapeNext and cmdTapeBack: the move,
    // then a data step when the entry reached asks for one.
    void pressNext() {
        next();
        // The flag is read at the position after the move, whether or not the cue spoke. That is
        // why a press at either end of the table can still ask for a step.
        if (tape.GetTapeStepFlag(tape.GetTapePos()) == 1)
            steps.push_back(1);
    }
    void pressBack() {
        back();
        if (tape.GetTapeStepFlag(tape.GetTapePos()) == 1)
            steps.push_back(0);
    }

    void SetUp() override {
        options.setText(OptId::txtSelectSound_3, QStringLiteral("fixed.wav"));
        options.setText(OptId::txtSelectSound_4, QStringLiteral("one.wav"));
        options.setText(OptId::txtSelectSound_5, QStringLiteral("two.wav"));
        options.setText(OptId::txtSelectSound_6, QStringLiteral("three.wav"));
        // Option2_3 picks the chime by the entry's sound flag: 1 gives one.wav, 2 gives two.wav.
        // Option7_1 starts the chime without waiting, and tests select Option7_0 for the wait.
        options.select(OptId::Option2_3);
        options.select(OptId::Option7_1);
    }
    QString prefix() const { return folderPrefix(dir.path()); }
    // The literals are UTF-8 but the file is written as CP932, so a text that compares equal after
    // loading has also been decoded correctly.
    void writeTape(const QString& route, const char* utf8, const char* suffix = "tp.csv") {
        Fixtures::writeFile(dir.filePath(route + QString::fromLatin1(suffix)),
                            Cp932::encodeLenient(QString::fromUtf8(utf8)));
    }
    // Four entries: flags (step, sound) = (0,1) (1,2) (0,0) (1,4).
    void loadFour() {
        // Entry 2 is quoted in the file, and the quotes are not part of its text. Positions count
        // from 1 with 0 meaning before the first entry, while TapeTable() is indexed from 0.
        writeTape("12", "一,0,1\r\n\"二、です\",1,2\r\n三,0,0\r\n四,1,4\r\n");
        tape.InitTape();
        ASSERT_EQ(tape.LoadTapeData(prefix(), QStringLiteral("12")), TapeLoad::Loaded);
        log.lines.clear();
    }
};

} // namespace

TEST_F(Tape, InitAnswersWhetherTheEngineCame) {
    EXPECT_TRUE(tape.InitTape());
    EXPECT_TRUE(tape.SpeechAvailable());
    ASSERT_NE(tape.engine(), nullptr);
    engineFails = true;
    // A second InitTape whose factory fails must also drop the engine the first one made.
    EXPECT_FALSE(tape.InitTape());
    EXPECT_FALSE(tape.SpeechAvailable());
    EXPECT_EQ(tape.engine(), nullptr);
}

TEST_F(Tape, WithoutEngineTheDataIsStillRead) {
    engineFails = true;
    EXPECT_FALSE(tape.InitTape());
    writeTape("12", "a,0,0\r\n");
    EXPECT_EQ(tape.LoadTapeData(prefix(), QStringLiteral("12")), TapeLoad::Loaded);
    EXPECT_EQ(tape.GetTapeCount(), 1);
}

// engineFails stays false here, so the refusal comes from the system name alone. The file is
// present and valid, which is why the answer is NotRead and not Failed.
TEST_F(Tape, VistaSkipsTheEngineAndTheData) {
    KTape vista{options, sound, engines, [] { return QStringLiteral("Windows Vista"); }};
    EXPECT_FALSE(vista.InitTape());
    EXPECT_FALSE(vista.SpeechAvailable());
    writeTape("12", "a,0,0\r\n");
    EXPECT_EQ(vista.LoadTapeData(prefix(), QStringLiteral("12")), TapeLoad::NotRead);
    EXPECT_EQ(vista.GetTapeCount(), 0);
}

TEST_F(Tape, LoadReadsTheTable) {
    loadFour();
    EXPECT_EQ(tape.GetTapeCount(), 4);
    EXPECT_EQ(tape.GetTapePos(), 0);
    EXPECT_EQ(tape.TapeTable()[1].Text, QStringLiteral("二、です"));
}

TEST_F(Tape, FailedLoadsAnswerSoAndKeepNothing) {
    // Starts from a full table, so the first case shows that a failed load discards the old
    // entries instead of leaving them in place.
    loadFour();
    const struct {
        const char* name;
        // nullptr: no file; "/": a folder, unreadable even for root; "|": a FIFO
        // without a writer (open() would block); "0": a link to /dev/zero
        // (endless, whatever size it claims)
        const char* content;
    } cases[] = {{"no file", nullptr}, {"unreadable", "/"}, {"FIFO", "|"},
                 {"/dev/zero", "0"},   {"empty file", ""},  {"bad flag", "a,40000,0\r\n"}};
    const QString path = dir.filePath("7tp.csv");
    for (const auto& c : cases) {
        // QFile::remove clears away a file, link or FIFO but not a folder, which the rmdir takes.
        // Whichever does not apply just fails, and the name is free for the next case.
        QFile::remove(path);
        QDir(dir.path()).rmdir(QStringLiteral("7tp.csv"));
        const QByteArray kind = c.content ? QByteArray(c.content) : QByteArray();
        if (kind == "/")
            QDir(dir.path()).mkdir(QStringLiteral("7tp.csv"));
        else if (kind == "|")
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "0")
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (c.content)
            writeTape("7", c.content);
        EXPECT_EQ(tape.LoadTapeData(prefix(), QStringLiteral("7")), TapeLoad::Failed) << c.name;
        EXPECT_EQ(tape.GetTapeCount(), 0) << c.name;
        // With no entries the end of the table is 0, so next has nowhere to go.
        tape.TapeNext();
        EXPECT_EQ(tape.GetTapePos(), 0) << c.name;
    }
    EXPECT_FALSE(log.lines.join(' ').contains("speak"));
}

// Route 5 has both spellings and tp.csv wins, route 6 falls back to Tp.csv, and TP.csv is not
// tried. This needs a file system that tells upper from lower case.
TEST_F(Tape, FileNameIsTpThenTp) {
    writeTape("5", "lower,0,0\r\n");
    writeTape("5", "upper,0,0\r\n", "Tp.csv");
    writeTape("6", "upper only,0,0\r\n", "Tp.csv");
    writeTape("8", "other,0,0\r\n", "TP.csv");
    tape.InitTape();
    tape.LoadTapeData(prefix(), QStringLiteral("5"));
    EXPECT_EQ(tape.TapeTable()[0].Text, QStringLiteral("lower"));
    tape.LoadTapeData(prefix(), QStringLiteral("6"));
    EXPECT_EQ(tape.TapeTable()[0].Text, QStringLiteral("upper only"));
    tape.LoadTapeData(prefix(), QStringLiteral("8"));
    EXPECT_EQ(tape.GetTapeCount(), 0);
}

TEST_F(Tape, NextSpeaksWithTheFlagsChime) {
    loadFour();
    pressNext();
    EXPECT_EQ(log.lines, (QStringList{"play one.wav S3", "stop", "speak 一"}));
    EXPECT_TRUE(steps.empty());
    log.lines.clear();
    options.select(OptId::Option7_0);
    // The cue says what was started and that the speech waits for it; the
    // entry is not spoken before the panel says so.
    const TapeCue cue = tape.TapeNext();
    EXPECT_EQ(log.lines, (QStringList{"play two.wav S3 wait"}));
    EXPECT_TRUE(cue.speaks);
    EXPECT_EQ(cue.position, 2);
    EXPECT_EQ(cue.chime.id, 7u);
    EXPECT_EQ(cue.chimeFile, QStringLiteral("two.wav"));
    EXPECT_EQ(cue.chimeKey, QStringLiteral("S3"));
    EXPECT_TRUE(cue.waitChime);
    // SpeakTape stops the engine before it speaks and leaves the chime alone. The log then holds
    // play, stop and speak, hence the id 3 below.
    const TapeSpeech speech = tape.SpeakTape(cue.position);
    EXPECT_EQ(log.lines, (QStringList{"play two.wav S3 wait", "stop", "speak 二、です"}));
    EXPECT_EQ(speech.text, QStringLiteral("二、です"));
    EXPECT_EQ(speech.id, 3u);
}

TEST_F(Tape, SoundFlagsWithoutChimeStillSpeak) {
    loadFour();
    next();
    next();
    log.lines.clear();
    next(); // flag 0
    next(); // flag 4
    EXPECT_EQ(log.lines, (QStringList{"stop", "speak 三", "stop", "speak 四"}));
}

// The three next presses reach sound flags 1, 2 and 0 and play the fixed chime even for 0. Back
// then returns to entry 2, whose flag 2 picks two.wav, on key S2 instead of S3.
TEST_F(Tape, FixedChimeOnNextOnlyBackKeepsTheFlags) {
    loadFour();
    options.select(OptId::Option2_2);
    next();
    next();
    next();
    back();
    EXPECT_EQ(log.lines.filter("play"), (QStringList{"play fixed.wav S3", "play fixed.wav S3",
                                                     "play fixed.wav S3", "play two.wav S2"}));
}

// Back from position 0 is clamped up to 1 without a chime or speech. The following next moves on
// to 2, so entry 1 goes unspoken.
TEST_F(Tape, BackRightAfterLoadLandsOnOneSilently) {
    loadFour();
    pressBack();
    EXPECT_EQ(tape.GetTapePos(), 1);
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_TRUE(steps.empty()) << "entry 1 has no step flag";
    pressNext();
    EXPECT_EQ(tape.GetTapePos(), 2);
    EXPECT_EQ(log.lines.last(), QStringLiteral("speak 二、です"));
}

TEST_F(Tape, NextAtTheEndStaysAndStillSteps) {
    loadFour();
    for (int i = 0; i < 4; ++i)
        pressNext();
    steps.clear();
    log.lines.clear();
    pressNext();
    pressNext();
    EXPECT_EQ(tape.GetTapePos(), 4);
    EXPECT_TRUE(log.lines.isEmpty());
    // Entry 4 has step flag 1, so both presses that could not move still ask for a step.
    EXPECT_EQ(steps, (std::vector<int>{1, 1}));
}

TEST_F(Tape, BackOnEntryOneStaysAndStepsByItsFlag) {
    writeTape("3", "a,1,0\r\nb,0,0\r\n");
    tape.InitTape();
    tape.LoadTapeData(prefix(), QStringLiteral("3"));
    next();
    log.lines.clear();
    pressBack();
    EXPECT_EQ(tape.GetTapePos(), 1);
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_EQ(steps, std::vector<int>{0});
}

// Had the flag of the entry being left counted, the first press would give no step and the second
// would: 三 has flag 0 and 二 has flag 1.
TEST_F(Tape, BackTestsTheFlagOfTheEntryReached) {
    loadFour();
    for (int i = 0; i < 3; ++i)
        next();  // on 三 (no step)
    pressBack(); // to 二 (step)
    EXPECT_EQ(steps, std::vector<int>{0});
    pressBack(); // to 一 (no step)
    EXPECT_EQ(steps, std::vector<int>{0});
}

TEST_F(Tape, EmptyTableLeavesNextAtZero) {
    tape.InitTape();
    pressNext();
    EXPECT_EQ(tape.GetTapePos(), 0);
    back();
    // The position can thus lie beyond an empty table, so code using it must not take it for a
    // valid index.
    EXPECT_EQ(tape.GetTapePos(), 1) << "back still clamps to 1";
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(Tape, ASecondRouteSetReplacesTheTable) {
    writeTape("1", "a,0,0\r\nb,0,0\r\nc,0,0\r\nd,0,0\r\ne,0,0\r\n");
    writeTape("2", "x,0,0\r\ny,0,0\r\nz,0,0\r\n");
    tape.InitTape();
    tape.LoadTapeData(prefix(), QStringLiteral("1"));
    next();
    next();
    tape.LoadTapeData(prefix(), QStringLiteral("2"));
    EXPECT_EQ(tape.GetTapeCount(), 3);
    EXPECT_EQ(tape.GetTapePos(), 0);
    // Five presses on three entries: the limit must come from the new count of 3, not the earlier
    // 5.
    for (int i = 0; i < 5; ++i)
        next();
    EXPECT_EQ(tape.GetTapePos(), 3);
    EXPECT_EQ(log.lines.filter("speak").last(), QStringLiteral("speak z"));
}

// Valid positions run from 1 to the count, here 4. Anything outside answers 0, so callers can ask
// for the flag at position 0 without a check.
TEST_F(Tape, FlagsOutsideTheTableAreZero) {
    loadFour();
    EXPECT_EQ(tape.GetTapeStepFlag(0), 0);
    EXPECT_EQ(tape.GetTapeStepFlag(5), 0);
    EXPECT_EQ(tape.GetTapeSoundFlag(-1), 0);
    EXPECT_EQ(tape.GetTapeStepFlag(4), 1);
    EXPECT_EQ(tape.GetTapeSoundFlag(4), 4);
}

TEST_F(Tape, StatusMinusOneAsksForAnotherStop) {
    // Set before loadFour, because its InitTape builds the engine with this status. After
    // speaking, the tape sees -1, stops once more and answers id 0.
    engineStatus = -1;
    loadFour();
    EXPECT_EQ(tape.SpeakTape(3).id, 0u) << "nothing of it is heard";
    EXPECT_EQ(log.lines, (QStringList{"stop", "speak 三", "stop"}));
}

TEST_F(Tape, StopAndRelease) {
    loadFour();
    tape.StopTape();
    EXPECT_EQ(log.lines, (QStringList{"stop"}));
    tape.ReleaseTape();
    EXPECT_EQ(tape.engine(), nullptr);
    tape.StopTape();
    tape.SpeakTape(1);
    // The two lines are the first StopTape and the stop made by ReleaseTape. With the engine gone,
    // the later stop and speak do nothing.
    EXPECT_EQ(log.lines.size(), 2) << "only the release's stop";
}

TEST_F(Tape, EachRouteSetHandsTheEngineThatRoutesWordsAndStops) {
    writeTape("12", "次は、東雲町です。,1,2\r\n");
    writeTape("9", "次は、御幸橋です。,1,2\r\n", "Tp.csv");
    tape.InitTape();
    EXPECT_EQ(tape.LoadTapeData(prefix(), QStringLiteral("12")), TapeLoad::Loaded);
    EXPECT_EQ(tape.LoadTapeData(prefix(), QStringLiteral("9")), TapeLoad::Loaded);
    // A route without an announcement file still drops the last route's words.
    EXPECT_EQ(tape.LoadTapeData(prefix(), QStringLiteral("3")), TapeLoad::Failed);
    // The path is built from the folder and the route, and is handed over even though no words
    // file exists and the last load failed.
    EXPECT_EQ(log.routeWords,
              (QStringList{dir.filePath("12-words.txt"), dir.filePath("9-words.txt"),
                           dir.filePath("3-words.txt")}));
    // Each route set forgets the last route's stops, whose own come once its
    // fare data has loaded.
    tape.RouteStops({"東雲町", "御幸橋"});
    // The three empty lists come from the three loads, the fourth from RouteStops. The stops must
    // therefore be given after the load, which would otherwise wipe them.
    EXPECT_EQ(log.routeStops, (QList<QStringList>{{}, {}, {}, {"東雲町", "御幸橋"}}));
}
