// The sound module is opened only once both windows have painted; what
// needs sound before that waits for it; without it the program stays
// silent and says so once.
#include "app/Program.h"
#include "app/SoundModuleHost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

bool mapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// Each test needs a process in which no test before it opened the module.
#define REQUIRE_FRESH_PROCESS()                                                                    \
    if (mapped("librid860-sound"))                                                                 \
    GTEST_SKIP() << "the module was opened by an earlier test of this process; run it alone"

void pressRoute(ControlPanel& panel, int route) {
    panel.KeypadKey(ControlPanel::kKeyRouteMode);
    for (QChar c : QString::number(route))
        panel.KeypadKey(c.digitValue());
    panel.KeypadKey(ControlPanel::kKeySectionMode);
    panel.KeypadKey(1);
}

TEST(SoundModule, NothingOfSoundIsLoadedBeforeBothWindowsHavePainted) {
    REQUIRE_FRESH_PROCESS();
    ASSERT_FALSE(mapped("libSDL2_mixer")) << "the test itself links an audio library";
    Program p(QStringLiteral("rid860"));
    p.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.mainWindow()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.controlPanel()));
    // The windows are up, and their first paint has not been followed by a
    // turn of the event loop yet.
    for (const char* library :
         {"librid860-sound", "libSDL2", "libfluidsynth", "libespeak-ng", "libmecab"})
        EXPECT_FALSE(mapped(library)) << library;
    EXPECT_FALSE(p.panel().Enabled().tapeFrame);

    ASSERT_TRUE(QTest::qWaitFor([&] { return p.soundModule().isReady(); }, 20000));
    EXPECT_TRUE(p.soundModule().moduleLoaded());
    for (const char* library : {"librid860-sound", "libSDL2_mixer", "libmecab"})
        EXPECT_TRUE(mapped(library)) << library;
    // The frame shows what the speech support came to once it is there.
    EXPECT_TRUE(p.tape().SpeechAvailable()) << "espeak-ng's voice or MeCab's dictionary missing";
    EXPECT_EQ(p.panel().Enabled().tapeFrame, p.tape().SpeechAvailable());
}

// The announcement frame's caption is decided once for the run: shown from
// the first paint as the start will end with it, where the module is.
TEST(SoundModule, TheFrameSaysFromTheFirstPaintWhatTheStartEndsWith) {
    Program p(QStringLiteral("rid860"));
    p.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.controlPanel()));
    CtlFrame* frame = p.controlPanel().grpK_Tape;
    EXPECT_EQ(frame->caption(), QStringLiteral("音合使用可"));
    EXPECT_FALSE(frame->isEnabled()) << "usable only once speech has started";
    QStringList captions;
    QObject::connect(&p.panel(), &ControlPanel::Changed,
                     [&] { captions << p.panel().TapeFrameCaption(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.soundModule().isReady(); }, 20000));
    ASSERT_TRUE(p.tape().SpeechAvailable()) << "espeak-ng's voice or MeCab's dictionary missing";
    EXPECT_EQ(frame->caption(), QStringLiteral("音合使用可"));
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_FALSE(captions.contains(QStringLiteral("音合使用不可")));
}

TEST(SoundModule, ARouteSetPressedAtOnceWaitsForTheModuleAndLoadsItsAnnouncements) {
    REQUIRE_FRESH_PROCESS();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral(RID_DEMO_DATA)));
    {
        Program p(QStringLiteral("rid860"));
        p.start();
        // No turn of the event loop: the module is not open yet.
        ASSERT_FALSE(p.soundModule().isOpen());
        pressRoute(p.panel(), 25);
        p.panel().RouteSet(1);
        // The route set goes on once the module has made its speech engine,
        // without holding the window thread meanwhile.
        EXPECT_TRUE(p.panel().Busy());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p.panel().Busy(); }, 20000));
        EXPECT_TRUE(p.soundModule().isReady());
        EXPECT_GT(p.tape().GetTapeCount(), 0);
        EXPECT_TRUE(p.tape().SpeechAvailable());
        EXPECT_TRUE(p.panel().Enabled().tapeFrame);
        EXPECT_TRUE(p.panel().Enabled().tapeButtons);
    }
    QDir::setCurrent(before);
}

// Standard error of the calls in `run`, read back.
template <class F> QByteArray stderrOf(F run) {
    std::fflush(stderr);
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("err")).toLocal8Bit();
    const int saved = ::dup(2);
    FILE* f = std::fopen(path.constData(), "w");
    ::dup2(::fileno(f), 2);
    run();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(f);
    QFile in(QString::fromLocal8Bit(path));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

TEST(SoundModule, WithoutTheModuleEverythingIsSilentAndOneLineSaysWhy) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("librid860-sound.so"));
    SoundModuleHost host(missing);
    QSignalSpy ready(&host, &SoundModuleHost::ready);
    const QByteArray err = stderrOf([&] {
        AudioChannels& c = host.backend().channels();
        c.openWave(0, QStringLiteral(RID_DEMO_DATA "/1.hy3"));
        EXPECT_FALSE(c.play(0).plays()); // nothing plays
        EXPECT_EQ(host.takeSpeechEngine(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return host.isReady(); }, 20000));
        host.backend();
    });
    EXPECT_FALSE(host.moduleLoaded());
    EXPECT_TRUE(host.isReady());
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(err.count('\n'), 1) << err.constData();
    EXPECT_TRUE(err.startsWith("rid860: no sound: ")) << err.constData();
    EXPECT_TRUE(err.contains(missing.toLocal8Bit())) << err.constData();
}

// The real program, copied where its module is not: it shows its windows and
// keeps running, silent, with one line on standard error.
TEST(SoundModule, TheProgramWithoutItsModuleRunsSilent) {
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("bin/rid860"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RID_PROGRAM_EXE), exe));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QStringLiteral(RID_DEMO_DATA));
    program.start(exe, {});
    ASSERT_TRUE(program.waitForStarted());
    // The module is looked for once the windows have painted, which a
    // sanitizer build on a busy machine takes seconds to do; then a little
    // longer, for a second line that must not come.
    QByteArray err;
    QElapsedTimer waited;
    waited.start();
    while (!err.contains("rid860: no sound: ") && waited.elapsed() < 60000 &&
           program.state() == QProcess::Running) {
        program.waitForReadyRead(200);
        err += program.readAllStandardError();
    }
    EXPECT_FALSE(program.waitForFinished(1000)) << err.constData();
    program.kill();
    program.waitForFinished();
    err += program.readAllStandardError();
    const QList<QByteArray> lines = err.split('\n');
    int noSound = 0;
    for (const QByteArray& l : lines)
        noSound += l.startsWith("rid860: no sound: ");
    EXPECT_EQ(noSound, 1);
}

} // namespace
