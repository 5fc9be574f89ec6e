// rid860-video as a user runs it: demo routes recorded in the lossless form
// and decoded back by the ffmpeg command, frame by frame and sample by
// sample, against the shot tool's stills, the subtitles and the trip's time;
// and every bad input a clear message with no file left behind.
#include "settings/OptionValues.h"
#include "settings/SettingsFile.h"
#include "support/FareFile.h"
#include "support/FullDisk.h"
#include "support/ImageDifference.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

const QString kDemo = QStringLiteral(DEMO_BUILT);

ToolRun video(const QStringList& args) {
    return runTool(QStringLiteral(RID860_VIDEO), args);
}

// A cue of the subtitle track: from, to (ms) and its text.
struct Cue {
    qint64 from = 0, to = 0;
    QString text;
};

// "hh:mm:ss.mmm" or "mm:ss.mmm" in milliseconds.
qint64 msOf(const QString& t) {
    const QStringList parts = t.split(u':');
    qint64 whole = 0;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        whole = whole * 60 + parts[i].toLongLong();
    return whole * 60000 + qRound64(parts.last().toDouble() * 1000);
}

std::vector<Cue> cuesOf(const QString& file) {
    const ToolRun r = runTool(QStringLiteral("ffmpeg"), {"-v", "error", "-copyts", "-i", file,
                                                         "-map", "0:s:0", "-f", "webvtt", "-"});
    std::vector<Cue> cues;
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n');
    static const QRegularExpression times(QStringLiteral("^([0-9:.]+) --> ([0-9:.]+)"));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (const auto m = times.match(lines[i]); m.hasMatch())
            cues.push_back({msOf(m.captured(1)), msOf(m.captured(2)), lines[i + 1].trimmed()});
    return cues;
}

// The sound as 48 kHz stereo samples.
std::vector<std::int16_t> soundOf(const QString& file) {
    const ToolRun r =
        runTool(QStringLiteral("ffmpeg"), {"-v", "error", "-i", file, "-map", "0:a:0", "-f",
                                           "s16le", "-acodec", "pcm_s16le", "-"});
    std::vector<std::int16_t> s(static_cast<size_t>(r.out.size()) / 2);
    std::memcpy(s.data(), r.out.constData(), s.size() * 2);
    return s;
}

// The largest sample of [fromMs, toMs) of 48 kHz stereo.
int peak(const std::vector<std::int16_t>& s, qint64 fromMs, qint64 toMs) {
    int m = 0;
    const size_t a = static_cast<size_t>(std::max<qint64>(fromMs, 0) * 96);
    const size_t b = std::min(s.size(), static_cast<size_t>(toMs * 96));
    for (size_t i = a; i < b; ++i)
        m = std::max(m, std::abs(int(s[i])));
    return m;
}

// Frames `numbers` of the video (in rising order), decoded in one pass.
std::vector<QImage> framesOf(const QString& file, const std::vector<qint64>& numbers) {
    const QTemporaryDir dir;
    QStringList select;
    for (qint64 n : numbers)
        select << QStringLiteral("eq(n\\,%1)").arg(n);
    const ToolRun r =
        runTool(QStringLiteral("ffmpeg"),
                {"-v", "error", "-y", "-i", file, "-vf", "select=" + select.join(u'+'), "-vsync",
                 "passthrough", dir.filePath(QStringLiteral("frame%03d.png"))});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::vector<QImage> out;
    for (size_t i = 0; i < numbers.size(); ++i)
        out.push_back(
            QImage(dir.filePath(QStringLiteral("frame%1.png").arg(int(i) + 1, 3, 10, QChar(u'0'))))
                .convertToFormat(QImage::Format_RGB32));
    return out;
}

qint64 probe(const QString& file, const QString& stream, const QString& entry) {
    const ToolRun r = runTool(QStringLiteral("ffprobe"),
                              {"-v", "error", "-count_frames", "-select_streams", stream,
                               "-show_entries", "stream=" + entry, "-of", "csv=p=0", file});
    return r.out.trimmed().toLongLong();
}

// Demo route 7 with its announcements, recorded once for the suite.
class DemoTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        first = dir->filePath(QStringLiteral("7.mkv"));
        run = new ToolRun(video({kDemo + "/7.hy3", "-o", first, "--dwell", "1", "--subtitles"}));
    }
    static void TearDownTestSuite() {
        delete run;
        delete dir;
    }
    void SetUp() override { ASSERT_EQ(run->exitCode, 0) << run->err.toStdString(); }

    static QTemporaryDir* dir;
    static QString first;
    static ToolRun* run;
};
QTemporaryDir* DemoTrip::dir = nullptr;
QString DemoTrip::first;
ToolRun* DemoTrip::run = nullptr;

TEST_F(DemoTrip, TwoRecordingsInTwoProcessesAreTheSameBytes) {
    const QString second = dir->filePath(QStringLiteral("again.mkv"));
    const ToolRun again = video({kDemo + "/7.hy3", "-o", second, "--dwell", "1", "--subtitles"});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    const QByteArray a = readAll(first), b = readAll(second);
    EXPECT_GT(a.size(), 100000);
    EXPECT_TRUE(a == b) << "the recordings differ";
}

TEST_F(DemoTrip, TheSoundIsWhereTheSubtitlesSayAndTheFileLastsTheTrip) {
    const std::vector<Cue> cues = cuesOf(first);
    ASSERT_EQ(cues.size(), 10u);
    EXPECT_EQ(cues.front().text, QStringLiteral("1 港町駅前"));
    EXPECT_EQ(cues[3].text, QStringLiteral("4 星見ヶ原"));
    EXPECT_EQ(cues.back().text, QStringLiteral("10 山寺温泉"));
    // The first stop comes with the lamp test's end.
    EXPECT_EQ(cues.front().from, 3000);

    // The trip's time to the frame: the last cue ends with it.
    const qint64 endMs = cues.back().to;
    const qint64 frames = (endMs * 30 + 999) / 1000;
    EXPECT_EQ(probe(first, "v:0", "nb_read_frames"), frames);
    const std::vector<std::int16_t> sound = soundOf(first);
    EXPECT_EQ(static_cast<qint64>(sound.size()), frames * 1600 * 2) << "48 kHz stereo";

    // Nothing plays during the lamp test (the first-start options have no
    // sounds) nor in each stop's second before the next press; each stop's
    // announcement starts as it is shown.
    EXPECT_EQ(peak(sound, 0, 3000), 0);
    for (size_t k = 0; k < cues.size(); ++k) {
        SCOPED_TRACE(cues[k].text.toStdString());
        if (k > 0) {
            EXPECT_EQ(peak(sound, cues[k].from - 950, cues[k].from - 20), 0) << "the dwell";
            EXPECT_GT(peak(sound, cues[k].from, cues[k].from + 400), 2000) << "次は";
        }
    }
    // The greeting after the first stop is shown, the thanks at the end.
    EXPECT_GT(peak(sound, 3000, 5000), 2000);
    EXPECT_GT(peak(sound, cues.back().from + 4000, endMs - 1000), 2000);
    EXPECT_EQ(peak(sound, endMs - 950, endMs), 0);
}

// A settings file of the first-start options as `edit` changes them.
QString writeSettings(const QTemporaryDir& dir, const QString& name,
                      const std::function<void(SettingsRecords&, OptionValues&)>& edit) {
    SettingsRecords r;
    OptionValues o(QDate(2026, 1, 1));
    r.ctrl.ScrollSpeed = 1;
    edit(r, o);
    r.options = OptionRecord::from(o);
    const QString file = dir.filePath(name);
    writeAll(file, encodeSettings(r));
    return file;
}

// A settings file that plays a route set's sound, a chime that does not
// decode and a step sound.
QString settingsWithSounds(const QTemporaryDir& dir) {
    // Half a second of a 660 Hz tone, 16-bit mono at 22.05 kHz.
    QByteArray pcm;
    for (int i = 0; i < 11025; ++i) {
        const auto v = static_cast<qint16>(8000 * std::sin(2 * M_PI * 660 * i / 22050.0));
        pcm.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    QByteArray wav = "RIFF";
    const auto u32 = [&wav](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wav.append(char((v >> (8 * i)) & 0xff));
    };
    u32(36 + quint32(pcm.size()));
    wav += "WAVEfmt ";
    u32(16);
    u32(1 | (1 << 16)); // PCM, mono
    u32(22050);
    u32(22050 * 2);
    u32(2 | (16 << 16)); // 2 bytes a frame, 16 bits
    wav += "data";
    u32(quint32(pcm.size()));
    wav += pcm;
    writeAll(dir.filePath("step.wav"), wav);
    writeAll(dir.filePath("bad.wav"), "RIFF not a sound at all");
    return writeSettings(dir, QStringLiteral("sounds.in4"), [&](SettingsRecords&, OptionValues& o) {
        o.setText(OptId::txtSelectSound_0, dir.filePath("step.wav"));
        o.setText(OptId::txtSelectSound_3, dir.filePath("bad.wav"));
        o.setText(OptId::txtSelectSound_7, dir.filePath("step.wav"));
    });
}

// The control panel beside the display: the same trip, the same display, and
// the button of each press held down for a moment.
TEST_F(DemoTrip, ThePanelBesideTheDisplayShowsEachPress) {
    const QString file = dir->filePath(QStringLiteral("panel.mkv"));
    const ToolRun r =
        video({kDemo + "/7.hy3", "-o", file, "--dwell", "1", "--subtitles", "--panel"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::vector<Cue> cues = cuesOf(file);
    ASSERT_EQ(cues.size(), cuesOf(first).size());
    EXPECT_EQ(cues[1].from, cuesOf(first)[1].from);
    // Stop 2 is shown as 送り is pressed; a second later it is up again.
    const qint64 pressed = (cues[1].from * 30 + 999) / 1000 + 1;
    const std::vector<QImage> withPanel = framesOf(file, {pressed, pressed + 30});
    const std::vector<QImage> alone = framesOf(first, {pressed});
    ASSERT_GT(withPanel[0].width(), 624 + 300);
    const QRect display(0, 0, 624, 341);
    EXPECT_EQ(imageDifference(withPanel[0].copy(display), alone[0]), QString());
    const QRect panel(624, 0, withPanel[0].width() - 624, withPanel[0].height());
    EXPECT_NE(imageDifference(withPanel[0].copy(panel), withPanel[1].copy(panel)), QString())
        << "the button held down";
    EXPECT_EQ(imageDifference(withPanel[0].copy(display), withPanel[1].copy(display)), QString());
}

// The gaps between the stops from the demo feed's trip, 3 minutes each, sped
// up 30 times: each press that leaves a stop 6 s after the one before.
TEST(TripVideo, ATimetableGivesTheGapsBetweenTheStops) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("7.mkv"));
    const ToolRun r = video({kDemo + "/7.hy3", "-o", file, "--subtitles", "--timetable",
                             QStringLiteral(RID_DEMO_FEED), "--trip", "R7-0800", "--speed", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::vector<Cue> cues = cuesOf(file);
    ASSERT_EQ(cues.size(), 10u);
    for (size_t k = 2; k < cues.size(); ++k)
        EXPECT_EQ(cues[k].from - cues[k - 1].from, 6000) << cues[k].text.toStdString();
}

// Route 25 without announcements: the display steps through the stops with
// the step sound alone, a long name scrolling at each of them (quicker than
// the first-start options have it, and at once).
TEST(TripVideo, AFrameWhileAStopIsShownIsTheShotToolsStill) {
    QTemporaryDir dir;
    const QString route = dir.filePath(QStringLiteral("25.hy3"));
    ASSERT_TRUE(QFile::copy(kDemo + "/25.hy3", route));
    const QString file = dir.filePath(QStringLiteral("25.mkv"));
    const QString settings =
        writeSettings(dir, QStringLiteral("scroll.in4"), [](SettingsRecords& r, OptionValues&) {
            r.ctrl.ScrollSpeed = 300;
            r.ctrl.ScrollInterval = 0;
        });
    const ToolRun r =
        video({route, "-o", file, "--dwell", "2", "--subtitles", "--settings", settings});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("no announcement file")) << r.err.toStdString();
    const std::vector<Cue> cues = cuesOf(file);
    ASSERT_EQ(cues.size(), 25u);

    // Frames on whole milliseconds (every third at 30 fps), as the still's
    // scroll time is given: the first of each stop, and on through its scroll.
    struct Frame {
        int stop;
        qint64 number, scrollMs;
    };
    std::vector<Frame> frames;
    for (int stop : {1, 13, 25}) {
        const Cue& cue = cues[static_cast<size_t>(stop - 1)];
        ASSERT_TRUE(cue.text.startsWith(QString::number(stop) + u' ')) << cue.text.toStdString();
        const qint64 first = ((cue.from * 30 + 999) / 1000 + 2) / 3 * 3;
        for (qint64 n = first; n * 1000 / 30 < cue.to; n += 24)
            frames.push_back({stop, n, n * 1000 / 30 - cue.from});
    }
    std::vector<qint64> numbers;
    for (const Frame& f : frames)
        numbers.push_back(f.number);
    const std::vector<QImage> decoded = framesOf(file, numbers);
    ASSERT_EQ(frames[3].stop, 13);
    EXPECT_NE(imageDifference(decoded[3], decoded[4]), QString()) << "stop 13's long name moves";
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        SCOPED_TRACE(testing::Message() << "stop " << f.stop << ", frame " << f.number << ", "
                                        << f.scrollMs << " ms after it was shown");
        const QString still = dir.filePath(QStringLiteral("still.png"));
        const ToolRun shot =
            runTool(QStringLiteral(RID860_SHOT),
                    {route, "--stop", QString::number(f.stop), "--scroll",
                     QString::number(f.scrollMs), "--settings", settings, "-o", still});
        ASSERT_EQ(shot.exitCode, 0) << shot.err.toStdString();
        EXPECT_EQ(imageDifference(decoded[i], QImage(still).convertToFormat(QImage::Format_RGB32)),
                  QString());
    }
}

TEST(TripVideo, EachBadInputIsAClearMessageAndNothingHalfWritten) {
    QTemporaryDir dir;
    const QString route = kDemo + "/7.hy3";
    writeAll(dir.filePath("junk.hy3"), "not a fare file");
    writeAll(dir.filePath("broken.csv"), "次は、駅前です。,1\r\n");
    QFile::link(QStringLiteral("/dev/null"), dir.filePath("device.mp4"));
    writeAll(dir.filePath("301.hy3"), fixture::fareBytes(fixture::route(301)));
    const struct {
        const char* name;
        QStringList args;
        int exitCode;
        const char* says;
        bool written;
    } cases[] = {
        {"a damaged route", {dir.filePath("junk.hy3")}, 1, "junk.hy3", false},
        {"a missing route", {dir.filePath("none.hy3")}, 1, "none.hy3", false},
        {"scale 0", {route, "--scale", "0"}, 1, "1 to 4", false},
        {"25 frames a second", {route, "--fps", "25"}, 1, "30 or 60", false},
        {"an unknown container", {route, "-o", dir.filePath("x.avi")}, 1, ".mp4", false},
        {"a link to a device", {route, "-o", dir.filePath("device.mp4")}, 1, "device.mp4", false},
        {"a timetable without its trip", {route, "--timetable", kDemo}, 1, "--trip", false},
        {"a trip the feed lacks",
         {route, "--timetable", QStringLiteral(RID_DEMO_FEED), "--trip", "R9"},
         1,
         "no trip R9",
         false},
        {"an option it does not know", {route, "--speeed", "2"}, 2, "usage", false},
        // The display steps alone, and the tool says why.
        {"a broken announcement file",
         {route, "--tape", dir.filePath("broken.csv"), "--dwell", "0.2"},
         0,
         "does not load",
         true},
        {"a chime that does not decode",
         {route, "--settings", settingsWithSounds(dir), "--dwell", "0.2"},
         0,
         "bad.wav: not a WAV file the program plays: silent in the video",
         true},
        {"the longest route", {dir.filePath("301.hy3"), "--dwell", "0.05"}, 0, "301 stops", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = dir.filePath(QStringLiteral("out.mkv"));
        QFile::remove(out);
        QStringList args = c.args;
        if (!args.contains("-o"))
            args << "-o" << out;
        const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::System);
        const ToolRun r = video(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_EQ(QFile::exists(out), c.written);
        if (!c.written) {
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System), before)
                << "a temporary left behind";
        }
    }
}

TEST(TripVideo, AFullDiskIsToldAndLeavesNoFile) {
    FullDisk disk(512);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    const ToolRun r = video({kDemo + "/25.hy3", "-o", disk.filePath("25.mkv"), "--dwell", "0.2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("25.mkv")) << r.err.toStdString();
    EXPECT_EQ(disk.names(), QStringList());
}

TEST(TripVideo, ACancelledRecordingLeavesNoFile) {
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(RID860_VIDEO),
            {kDemo + "/25.hy3", "-o", dir.filePath("25.mp4"), "--scale", "2", "--progress-lines"});
    // Cancelled once the frames are under way, as the editor's button does.
    ASSERT_TRUE(p.waitForReadyRead(60000));
    EXPECT_TRUE(p.readLine().startsWith("progress "));
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("cancelled"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
