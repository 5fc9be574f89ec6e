// The settings file through the whole program: start-up applies it to the
// windows (checked on their pixels), the confirmed quit writes it.
#include "app/Program.h"

#include "display/DisplayScene.h"
#include "display/K_Degit.h"
#include "options/frmOption.h"
#include "settings/SettingsFile.h"

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using O = OptId;

// The comparison is exact, so a blended edge pixel does not count. That is why the tests here ask
// for more than a few pixels, or none, and not for a full count.
int countColour(const QImage& img, QColor c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

void writeFile(const QString& path, const QByteArray& b) {
    QFile f(path);
    // A fatal assertion leaves only this helper. The test that called it runs on with the failure
    // recorded and no file written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes may still sit in the buffer here. The destructor of `f` flushes and closes the
    // file before the helper returns, so the program reads it whole.
    f.write(b);
}

// Starts from the default options for a fixed date and changes only what the start-up test looks
// for. Each expectation there goes back to one value here.
SettingsRecords storedRecords() {
    SettingsRecords r;
    r.options = OptionRecord::from(OptionValues(QDate(2026, 12, 20)));
    // An option's number is stored at the position given by its enum value, so the order of the
    // enum is the order in the record.
    auto set = [&](O id, qint32 v) { r.options.numbers[static_cast<int>(id)] = v; };
    set(O::Command8_0, static_cast<qint32>(RGB(0, 0, 96)));    // digit background
    set(O::Command8_1, static_cast<qint32>(RGB(40, 40, 120))); // unlit
    set(O::Command8_2, static_cast<qint32>(RGB(0, 255, 0)));   // lit
    set(O::Command9_0, static_cast<qint32>(RGB(32, 0, 0)));    // stop-name background
    set(O::Command9_1, static_cast<qint32>(RGB(0, 255, 255))); // stop-name dots
    set(O::Combo2, 3);
    // Positions are stored at fifteen units to the pixel: 4500 and 3000 must put the control panel
    // at (300, 200). The 5 comes back as the value of slider 0.
    r.ctrl = {0, 5, 0, 0, 0, 15 * 300, 15 * 200};
    // Same scale as above: 150 and 300 must put the main window at (10, 20).
    r.form = {15 * 10, 15 * 20};
    // The records count from zero and the cells from one, so index 4 is the cell that the test
    // reads as `Degit(5)`. Its middle value is the expected zero mode, 2.
    r.cells[4] = {1, 2, 1};
    return r;
}

// Fare cell `cell` as the window shows it.
QImage cellShot(Form1& form, int cell) {
    // Grabbing renders the widget itself and not the screen, so another window lying on top does
    // not change the result.
    return form.grab(DisplayScene::cellRect(form.state(), cell)).toImage();
}

TEST(ProgramSettings, StartUpAppliesTheFileToCellsClockAndStopName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rid860.in4"));
    // The file has to be in place before `start()`, since the test never asks for the settings to
    // be loaded again.
    writeFile(path, encodeSettings(storedRecords()));
    Program p(QStringLiteral("rid860"), path);
    p.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.mainWindow()));

    for (int i : {1, 17, 40}) {
        const QImage cell = cellShot(p.mainWindow(), i);
        EXPECT_GT(countColour(cell, QColor(0, 0, 96)), 0) << "cell " << i << " background";
        EXPECT_GT(countColour(cell, QColor(40, 40, 120)), 0) << "cell " << i << " unlit segments";
    }
    // An 8 lights every segment of its digit, so the lit colour has to appear whatever else the
    // cell draws.
    p.mainWindow().display().setNumber(3, 888);
    EXPECT_GT(countColour(cellShot(p.mainWindow(), 3), QColor(0, 255, 0)), 0);
    for (int d : {0, 1}) {
        K_Degit* clock = p.mainWindow().TimeDegit(d);
        // Replaces the time with two eights, so that the result does not depend on the hour at
        // which the test runs.
        clock->setValue(DegitValue(88));
        const QImage img = clock->grab().toImage();
        EXPECT_GT(countColour(img, QColor(0, 0, 96)), 0) << "clock digit " << d;
        EXPECT_GT(countColour(img, QColor(0, 255, 0)), 0) << "clock digit " << d;
    }
    p.stopName().SetChimei(QStringLiteral("駅前"));
    const QImage name = p.stopName().grab().toImage();
    EXPECT_GT(countColour(name, QColor(32, 0, 0)), 0);
    EXPECT_GT(countColour(name, QColor(0, 255, 255)), 0);
    // Yellow is the text colour of a start without a file, as the next test checks. A pixel of it
    // here would mean that the stored colour had reached only part of the display.
    EXPECT_EQ(countColour(name, QColor(255, 255, 0)), 0) << "no first-start yellow left";

    EXPECT_EQ(p.mainWindow().Degit(5).ZeroMode(), 2);
    EXPECT_EQ(p.mainWindow().pos(), QPoint(10, 20));
    EXPECT_EQ(p.controlPanel().pos(), QPoint(300, 200));
    EXPECT_EQ(p.panel().SliderValue(0), 5);
    EXPECT_EQ(p.mainWindow().state().labels.caption(1), QStringLiteral("な し")) << "label mode 3";
}

TEST(ProgramSettings, TheFirstQuitWritesTheFirstStartLayout) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rid860.in4"));
    Program p(QStringLiteral("rid860"), path);
    // Nothing exists at `path` yet, so this start has only the built-in values to work with.
    p.start();
    EXPECT_EQ(p.stopName().BackColor(), RGB(128, 128, 128));
    EXPECT_EQ(p.stopName().ForeColor(), RGB(255, 255, 0));
    // Called directly, without the quit and its question. The file is read back at once, so the
    // save must be complete when this returns.
    p.settings().SaveSettings();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 498);
    SettingsRecords expected;
    // The default options are made from a date, so the expected record has to use today's, as a
    // real first start does.
    expected.options = OptionRecord::from(OptionValues(QDate::currentDate()));
    expected.ctrl.ScrollSpeed = 1;
    SettingsRecords got = decodeSettings(bytes);
    // Window positions aside, and the entry panel behind, which is the
    // control panel's own start state.
    EXPECT_EQ(got.ctrl.BackFrame, p.panel().BackFrame());
    // These fields are cleared because `expected` leaves them at zero. `BackFrame` is compared
    // just above, so clearing it loses no check.
    got.ctrl.Left = got.ctrl.Top = got.form.Left = got.form.Top = 0;
    got.ctrl.BackFrame = 0;
    // Comparing the encoded bytes covers every field that reaches the file, without a list of
    // fields to keep up to date.
    const QByteArray a = encodeSettings(got), b = encodeSettings(expected);
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            ADD_FAILURE() << "first difference at byte " << i;
            // One report is enough: a single shifted field would otherwise list nearly every byte
            // after it.
            break;
        }
}

TEST(ProgramSettings, OkInTheOptionsWindowAppliesAndASecondRunGetsItBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rid860.in4"));
    {
        // This program lives in its own block, so it is gone before the second one is built, and
        // the file is the link under test between the two runs.
        Program p(QStringLiteral("rid860"), path);
        p.start();
        frmOption& w = p.optionsWindow().window();
        // The preview digit shows "123" lit in the lit-segment colour.
        auto* preview = w.findChild<K_Degit*>(QStringLiteral("K_Degit1"));
        ASSERT_NE(preview, nullptr);
        EXPECT_GT(countColour(preview->grab().toImage(), QColor(248, 210, 114)), 20);
        w.logic().set(O::Combo2, 1);
        w.logic().set(O::Command8_0, static_cast<qint32>(RGB(0, 64, 0)));
        // Stands for a press of OK. The checks follow without a turn of the event loop, so the new
        // options must be applied before the signal returns.
        emit w.okPressed();
        EXPECT_EQ(p.mainWindow().state().labels.caption(1), QStringLiteral("０")) << "label mode 1";
        EXPECT_EQ(p.mainWindow().Degit(1).BackColor(), RGB(0, 64, 0));
        p.settings().SaveSettings();
    }
    Program again(QStringLiteral("rid860"), path);
    again.start();
    EXPECT_EQ(again.options().number(O::Combo2), 1);
    EXPECT_EQ(again.mainWindow().state().labels.caption(1), QStringLiteral("０"));
    EXPECT_GT(countColour(cellShot(again.mainWindow(), 1), QColor(0, 64, 0)), 0);
}

TEST(ProgramSettings, TheOptionsWindowWorksAtEveryOpening) {
    Program p(QStringLiteral("rid860"));
    p.start();
    // The second round catches anything the first closing leaves behind, such as a button that
    // stays disabled.
    for (int opening = 1; opening <= 2; ++opening) {
        bool usable = false;
        // Must be set before the click below, which does not return while the window is open. The
        // timer then fires inside the window's own event loop.
        QTimer::singleShot(50, [&] {
            frmOption& w = p.optionsWindow().window();
            auto* ok = static_cast<QPushButton*>(w.control(QStringLiteral("Command4")));
            usable = w.isVisible() && ok->isEnabled();
            // Closes the window and so lets the click return. Without it the test would hang.
            ok->click();
        });
        QTest::mouseClick(p.controlPanel().Command4, Qt::LeftButton);
        EXPECT_TRUE(usable) << "opening " << opening;
        EXPECT_FALSE(p.optionsWindow().window().isVisible());
    }
}

} // namespace
