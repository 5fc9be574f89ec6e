// ファイル → 動画に書き出す…: the route recorded by rid860-video as a process
// of its own, its progress shown while the window goes on, and a cancel that
// leaves no file.
#include "EditorWindow.h"
#include "VideoExport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace edit;

namespace {

// Each test gets its own directory and window. The window is declared after the directory, so it
// is destroyed first, while the route files it opened still exist.
struct VideoExport : ::testing::Test {
    QTemporaryDir dir;
    EditorWindow window;

    // Works on copies, so whatever the window or the recorder writes lands in the temporary
    // directory. The checks here are EXPECT because ASSERT needs a function returning void.
    VideoExportDialog& openRoute(int route) {
        const QString path = dir.filePath(QStringLiteral("%1.hy3").arg(route));
        EXPECT_TRUE(QFile::copy(QStringLiteral(DEMO_BUILT "/%1.hy3").arg(route), path));
        // The cancel test lists this copy by name, so for route 25 a failed copy shows up there.
        QFile::copy(QStringLiteral(DEMO_BUILT "/%1tp.csv").arg(route),
                    dir.filePath(QStringLiteral("%1tp.csv").arg(route)));
        EXPECT_TRUE(window.openFile(path));
        window.exportVideo();
        EXPECT_NE(window.videoDialog(), nullptr);
        return *window.videoDialog();
    }
};

TEST_F(VideoExport, TheRouteIsRecordedWithTheChoicesMadeWhileTheWindowGoesOn) {
    VideoExportDialog& d = openRoute(7);
    EXPECT_EQ(d.output().text(), dir.filePath(QStringLiteral("7.mp4")));
    const QString out = dir.filePath(QStringLiteral("7.mkv"));
    d.output().setText(out);
    d.scale().setValue(2);
    d.fps().setCurrentIndex(1);
    d.dwell().setValue(0.5);
    // Only the first nine arguments are compared, in order; index 1 of the frame rates gives 60.
    EXPECT_EQ(d.arguments().mid(0, 9), (QStringList{window.path(), "-o", out, "--scale", "2",
                                                    "--fps", "60", "--dwell", "0.5"}));
    d.panel().setChecked(true);
    EXPECT_TRUE(d.arguments().contains(QStringLiteral("--panel")));
    // Recorded small, for the test's time.
    d.scale().setValue(1);
    d.fps().setCurrentIndex(0);
    d.panel().setChecked(false);
    // The window's own timers run while it records.
    int ticks = 0;
    QTimer tick;
    // The ticks are counted while the wait below runs the event loop; a recording that blocked
    // this thread would leave them near zero.
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    // Connected before the start, so the end cannot be missed.
    QSignalSpy ended(&d, &VideoExportDialog::ended);
    d.start();
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_TRUE(ended.at(0).at(0).toBool()) << ended.at(0).at(1).toString().toStdString();
    EXPECT_GT(QFile(out).size(), 100000);
    EXPECT_EQ(d.progress().value(), d.progress().maximum());
    EXPECT_GT(ticks, 5);
}

TEST_F(VideoExport, ACancelStopsTheRecordingAndLeavesNoFile) {
    VideoExportDialog& d = openRoute(25);
    d.scale().setValue(4);
    QSignalSpy ended(&d, &VideoExportDialog::ended);
    d.start();
    // Once the frames are under way.
    for (int i = 0; i < 600 && d.progress().maximum() != 1000; ++i)
        QTest::qWait(50);
    // The loop gives up after 600 waits of 50 ms, about 30 s; a maximum still other than 1000 then
    // fails here with the dialog's state.
    ASSERT_EQ(d.progress().maximum(), 1000) << d.state().text().toStdString();
    d.cancel();
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    EXPECT_TRUE(d.state().text().contains(QStringLiteral("取り消しました")))
        << d.state().text().toStdString();
    // The whole listing is compared, so a partly written video under any visible name fails too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("25.hy3"), QStringLiteral("25tp.csv")}));
}

} // namespace
