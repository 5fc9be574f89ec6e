// The control panel driven from the keyboard, offscreen.

#include "ctl/CtlKeys.h"
#include "ctl/frmCtl.h"
#include "support/PanelRig.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the shown panel window with synthesized key presses and compares what the rig's
// recorders, the shared state and the widgets hold afterwards. Each test builds its own KeyRig, so
// nothing carries over, but within a test the recorded stops pile up and each expectation lists
// the whole run so far. The fare file for route 12, with four stops, is written before the window
// is shown, and the constructor waits for activation because Qt delivers window shortcuts only in
// an active window. After Return or Enter sets a route, settle() comes before the result is read.
struct KeyRig : PanelRig {
    frmCtl window{panel};
    KeyRig() {
        writeFareFile(fareDir.path(), QStringLiteral("12"), numberedStops(4));
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The answer is queued before close(), so a question asked on closing gets Yes. The window is
    // still alive here and goes before the PanelRig base whose panel it refers to.
    ~KeyRig() {
        prompter.setNextAnswer(Prompter::Answer::Yes);
        window.close();
    }
    // A key as the user types it, to whatever control has the focus.
    void press(Qt::Key k, QWidget* focus = nullptr) {
        // With no target given, the window itself takes the focus, so a list focused by an earlier
        // press does not get this key.
        QWidget* to = focus ? focus : &window;
        to->setFocus();
        QTest::keyClick(to, k);
    }
    // Only selects the digits 1 and 2 in columns 3 and 4; the route is not set until Return or
    // Enter is pressed.
    void enterRoute12() {
        panel.SelectRouteDigit(3, 1);
        panel.SelectRouteDigit(4, 2);
    }
};

TEST(PanelKeys, StepSetClearAndLateNightAsTheButtonsDo) {
    KeyRig rig;
    frmCtl& w = rig.window;
    rig.press(Qt::Key_PageDown); // no route yet: the step button is disabled
    EXPECT_TRUE(rig.presenter.shown.empty());

    rig.enterRoute12();
    rig.press(Qt::Key_Return);
    rig.settle();
    EXPECT_EQ(rig.state.RouteText, QStringLiteral("12"));
    EXPECT_EQ(rig.presenter.shown, std::vector<int>{1});
    // Setting the route showed stop 1; two steps forward and one back then add 2, 3 and 2.
    rig.press(Qt::Key_PageDown);
    rig.press(Qt::Key_PageDown);
    rig.press(Qt::Key_PageUp);
    EXPECT_EQ(rig.presenter.shown, (std::vector<int>{1, 2, 3, 2}));

    rig.press(Qt::Key_L);
    EXPECT_TRUE(w.Check2->isChecked());
    EXPECT_TRUE(w.LateNight());
    rig.press(Qt::Key_L);
    EXPECT_FALSE(w.LateNight());

    rig.press(Qt::Key_Delete);
    ASSERT_TRUE(w.Check1->isChecked());
    rig.press(Qt::Key_PageDown); // stepping is locked while the display is clear
    rig.press(Qt::Key_L);
    EXPECT_FALSE(w.LateNight());
    EXPECT_EQ(rig.presenter.shown, (std::vector<int>{1, 2, 3, 2}));
    rig.press(Qt::Key_Delete); // shows the stop again
    EXPECT_FALSE(w.Check1->isChecked());
    // The last 2 is the same stop shown again: the PageDown pressed while clear neither showed a
    // stop nor moved the position.
    EXPECT_EQ(rig.presenter.shown, (std::vector<int>{1, 2, 3, 2, 2}));
}

TEST(PanelKeys, EnterSetsFromThePanelInFront) {
    KeyRig rig;
    frmCtl& w = rig.window;
    rig.panel.PanelDoubleClick(0); // the keypad comes forward
    for (int k : {10, 1, 2})
        w.CommandButton1[static_cast<size_t>(k)]->click();
    rig.enterRoute12(); // the lists hold route 12 as well; they are behind
    // Both panels hold route 12, so the section is what tells them apart: had the lists been read,
    // their 3 would count.
    rig.panel.SelectSectionDigit(2, 3);
    rig.press(Qt::Key_Enter);
    rig.settle();
    EXPECT_EQ(rig.state.RouteText, QStringLiteral("12"));
    EXPECT_EQ(rig.presenter.shown,
              std::vector<int>{1}); // the keypad's empty section, not the lists' 3
}

TEST(PanelKeys, AnnouncementKeys) {
    KeyRig rig;
    frmCtl& w = rig.window;
    rig.press(Qt::Key_F6); // no announcement data: the buttons are disabled
    EXPECT_EQ(rig.log.count(QStringLiteral("TapeNext")), 0);
    rig.panel.TapeLoaded(rig.tape.LoadTapeData(QString(), QStringLiteral("1")));
    ASSERT_TRUE(w.cmdTapeNext->isEnabled());
    // Emptied so that the exact comparison below sees only what the four keys cause, in the order
    // pressed.
    rig.log.calls.clear();
    for (Qt::Key k : {Qt::Key_F6, Qt::Key_F5, Qt::Key_F7, Qt::Key_F8})
        rig.press(k);
    EXPECT_EQ(rig.log.calls,
              (QStringList{QStringLiteral("TapeNext"), QStringLiteral("TapeBack"),
                           QStringLiteral("StopTape"), QStringLiteral("ShowTapeAdjust")}));
}

// The lists keep their keys, and the panel's keys work from inside a list.
TEST(PanelKeys, LeaveTheDigitListsTheirKeys) {
    KeyRig rig;
    frmCtl& w = rig.window;
    QList<QKeySequence> taken;
    for (QAction* a : w.actions())
        taken << a->shortcuts();
    // Without this, an empty set of shortcuts would let every check below pass.
    ASSERT_FALSE(taken.isEmpty());
    QList<int> listKeys = {Qt::Key_Up,    Qt::Key_Down, Qt::Key_Left,
                           Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
    for (int d = Qt::Key_0; d <= Qt::Key_9; ++d)
        listKeys << d;
    for (int k : listKeys) {
        EXPECT_FALSE(taken.contains(QKeySequence(k))) << QKeySequence(k).toString().toStdString();
        // Qt marks keys of the numeric pad with KeypadModifier, which makes a different key
        // sequence, so both forms must be free.
        EXPECT_FALSE(taken.contains(QKeySequence(Qt::KeypadModifier | k)));
    }

    DigitList* last = w.List2[4];
    rig.panel.SelectRouteDigit(3, 1);
    rig.press(Qt::Key_1, last);
    // The typed 1 selects 1 and Down moves on to 2, which with the 1 in column 3 makes route 12.
    rig.press(Qt::Key_Down, last);
    EXPECT_EQ(last->selected(), 2);
    EXPECT_TRUE(rig.presenter.shown.empty());
    rig.press(Qt::Key_Return, last);
    rig.settle();
    EXPECT_EQ(rig.state.RouteText, QStringLiteral("12"));
    rig.press(Qt::Key_PageDown, last);
    EXPECT_EQ(rig.presenter.shown, (std::vector<int>{1, 2}));
    rig.press(Qt::Key_PageUp, w.HScroll1[0]); // a slider would page with it otherwise
    EXPECT_EQ(rig.presenter.shown, (std::vector<int>{1, 2, 1}));
}

TEST(PanelKeys, EachButtonNamesItsKey) {
    KeyRig rig;
    frmCtl& w = rig.window;
    // Tips are compared whole, so a changed shortcut needs its bracketed name changed here too; no
    // key is pressed in this test.
    const std::pair<QWidget*, const char*> tips[] = {
        {w.Command2[1], "データ送り [PageDown]"}, {w.Command2[0], "データ戻し [PageUp]"},
        {w.Command1[0], "系統設定 [Enter]"},      {w.Command1[1], "系統設定 [Enter]"},
        {w.Check1, "表示消去 [Delete]"},          {w.Check2, "深夜料金 [L]"},
        {w.cmdTapeBack, "アナウンス戻し [F5]"},   {w.cmdTapeNext, "アナウンス送り [F6]"},
        {w.cmdTapeStop, "アナウンス停止 [F7]"},   {w.cmdTapeSet, "音声の調節 [F8]"},
    };
    for (const auto& [button, tip] : tips)
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(tip)) << button->objectName().toStdString();
}

} // namespace
