// The control panel window driven as a user would, offscreen.

#include "app/QtPorts.h"
#include "companion/ScreenPlacement.h"
#include "ctl/frmCtl.h"
#include "dialogs/Dlg110.h"
#include "support/PanelRig.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The options window as the panel opens it: here any dialog, run modally.
class DialogOptionsWindow : public OptionsWindowPort {
public:
    explicit DialogOptionsWindow(QDialog& dialog) : dialog_(dialog) {}
    void ShowModal() override { dialog_.exec(); }

private:
    // Held by reference and not owned, so the dialog has to outlive this object. ShowModal returns
    // when the dialog's own event loop ends.
    QDialog& dialog_;
};

// Puts the real window on top of the panel and its fakes. PanelRig, as the base, is built before
// the window and destroyed after it, so the panel the window refers to exists for the window's
// whole life.
struct WindowRig : PanelRig {
    frmCtl window{panel};
    WindowRig() {
        // The name turns up in the main window's caption and in the version text, so it is set
        // before the window is shown and before the tape starts.
        window.exeBaseName = QStringLiteral("rid860");
        window.show();
        // EXPECT and not ASSERT: gtest's fatal assertions return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // As the program does once its sound module is open.
        panel.StartTape();
    }
    // The body runs while the window, the prompter and the panel still exist. Closing raises the
    // quit question, so the answer has to be queued before close() is called.
    ~WindowRig() {
        // The window asks before it goes; let it go.
        prompter.setNextAnswer(Prompter::Answer::Yes);
        window.close();
    }
    // The position is in the widget's own coordinates. QTest delivers the event straight to the
    // widget without looking for what lies on top there, so a digit list half covered by its
    // neighbour still gets its click.
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
};

// Where the control lies in the window's client area.
QRect inWindow(const frmCtl& win, const QWidget* w) {
    // mapTo needs the window to be an ancestor of the control. A control at (5, 15) in a frame
    // that sits at (139, 84) in the window comes out at (144, 99), with its size unchanged.
    return QRect(w->mapTo(&win, QPoint(0, 0)), w->size());
}

TEST(frmCtlLayout, WindowFrameAndCaption) {
    WindowRig rig;
    frmCtl& w = rig.window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("集中操作盤"));
    EXPECT_EQ(w.size(), QSize(353, 173));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()); // fixed border
    const Qt::WindowFlags f = w.windowFlags();
    // The window type is a value in the low bits, not a single flag, so it is masked out and
    // compared whole; testing for Qt::Tool with & alone would also match other types that share
    // its bits.
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Tool); // no task bar entry
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    const QImage shot = w.grab().toImage();
    // Frame6 covers x 230 to 344, so x 347 at this height lies to the right of it and shows the
    // window's own background.
    EXPECT_EQ(QColor(shot.pixel(347, 120)), QColor(0, 0, 0));                // bare client area
    // 40 across and 12 down from the frame's corner: the tape buttons are placed from y 15 on, so
    // the point hits the frame's own surface above them.
    EXPECT_EQ(QColor(shot.pixel(139 + 40, 84 + 12)), QColor(150, 150, 150)); // grpK_Tape
}

TEST(frmCtlLayout, EveryControlAtItsPlaceAndInsideTheClientArea) {
    WindowRig rig;
    frmCtl& w = rig.window;
    struct Place {
        QWidget* control;
        QRect rect; // in its container
    };
    // Positions are relative to the parent, as QWidget::geometry gives them. The two Frame1 panels
    // share one rectangle because they lie on top of each other, and the List2 columns overlap:
    // each is 31 wide but starts 13 after the one before.
    const Place places[] = {
        {w.grpK_Tape, {139, 84, 86, 85}},
        {w.Check4, {329, 3, 22, 20}},
        {w.Command4, {230, 150, 56, 20}},
        {w.Frame6, {230, 52, 115, 94}},
        {w.Frame2, {231, 4, 113, 48}},
        {w.Command8, {286, 150, 58, 20}},
        {w.Check1, {142, 5, 85, 25}},
        {w.Command2[1], {182, 33, 46, 50}},
        {w.Command2[0], {138, 33, 43, 50}},
        {w.Frame1[0], {2, -4, 133, 175}},
        {w.Frame1[1], {2, -4, 133, 175}},
        {w.cmdTapeBack, {5, 15, 39, 46}},
        {w.cmdTapeNext, {44, 15, 38, 46}},
        {w.cmdTapeStop, {5, 62, 39, 20}},
        {w.cmdTapeSet, {44, 62, 38, 20}},
        {w.Check2, {7, 75, 101, 18}},
        {w.HScroll1[1], {9, 60, 94, 12}},
        {w.HScroll1[0], {8, 27, 96, 12}},
        {w.Label1[1], {70, 41, 38, 16}},
        {w.Label3[1], {4, 43, 64, 14}},
        {w.Label3[0], {4, 10, 65, 14}},
        {w.Label1[0], {70, 9, 38, 16}},
        {w.List3[2], {114, 61, 15, 21}},
        {w.List3[1], {98, 61, 15, 21}},
        {w.List3[0], {82, 61, 15, 21}},
        {w.Command1[0], {7, 97, 123, 21}},
        {w.Picture1, {71, 55, 11, 31}},
        {w.List2[4], {58, 61, 31, 21}},
        {w.List2[3], {45, 61, 31, 21}},
        {w.List2[2], {32, 61, 31, 21}},
        {w.List2[1], {19, 61, 31, 21}},
        {w.List2[0], {6, 61, 31, 21}},
        {w.Label7, {95, 47, 24, 16}},
        {w.Label6, {16, 47, 47, 16}},
        {w.Label5, {15, 17, 102, 25}},
        {w.Command1[1], {22, 150, 92, 21}},
        {w.Label2[2], {86, 12, 31, 18}},
        {w.Label2[1], {75, 12, 10, 10}},
        {w.Label2[0], {15, 12, 54, 21}},
        {w.Label9, {17, 11, 103, 22}},
        {w.CommandButton1[7], {22, 38, 30, 26}},
        {w.CommandButton1[9], {86, 38, 30, 26}},
        {w.CommandButton1[5], {54, 65, 30, 26}},
        {w.CommandButton1[1], {22, 93, 30, 26}},
        {w.CommandButton1[0], {22, 121, 30, 27}},
        {w.CommandButton1[10], {54, 121, 30, 26}},
        {w.CommandButton1[11], {86, 121, 30, 26}},
    };
    const QRect client = w.rect();
    for (const auto& p : places) {
        SCOPED_TRACE(p.control->objectName().toStdString());
        EXPECT_EQ(p.control->geometry(), p.rect);
        // The entry panels start above the window so that their top edge is hidden.
        if (p.control != w.Frame1[0] && p.control != w.Frame1[1]) {
            EXPECT_TRUE(client.contains(inWindow(w, p.control)));
        }
        // A control has to fit inside its container. Direct children of the window are let off
        // here, since the entry panels start at y -4; for the others the client area check above
        // has already covered it.
        EXPECT_TRUE(p.control->parentWidget()->rect().contains(p.control->geometry()) ||
                    p.control->parentWidget() == &w);
    }
    // The gap in this text is one full-width space, not an ASCII blank.
    EXPECT_EQ(w.Label6->text(), QStringLiteral("系　統"));
    EXPECT_EQ(w.Check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));
    EXPECT_EQ(w.Command2[1]->text(), QStringLiteral("データ送り"));
    EXPECT_EQ(w.Command8->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"));
}

TEST(frmCtlLayout, FontsAreTheSubstitutedFaces) {
    WindowRig rig;
    frmCtl& w = rig.window;
    struct FontCase {
        QWidget* control;
        const char* family;
        int pixels;
        bool bold;
    };
    const FontCase cases[] = {
        {w.List2[0], "IPAGothic", 17, false},
        {w.Label2[0], "IPAGothic", 19, false},
        {w.Label5, "IPAPGothic", 19, false},
        {w.CommandButton1[3], "IPAPGothic", 21, true},
        {w.CommandButton1[10], "IPAPGothic", 11, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        // QFontInfo describes the face that was really matched, whereas font() alone would just
        // repeat the request. The test therefore fails where the expected faces are not installed.
        const QFontInfo info(c.control->font());
        EXPECT_EQ(info.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(info.pixelSize(), c.pixels);
        EXPECT_EQ(info.bold(), c.bold);
    }
}

TEST(frmCtlLayout, KeysAreClippedToTheirRoundedOutline) {
    WindowRig rig;
    const QRegion mask = frmCtl::KeyMask();
    // The outline spans x 2 to 27 and y 2 to 24, both ends included. The points below probe its
    // edge from either side.
    EXPECT_EQ(mask.boundingRect(), QRect(2, 2, 26, 23));
    // The two neighbours of the top left corner and of the bottom right one belong to the key,
    // along with a point in its middle.
    for (QPoint in : {QPoint(3, 2), QPoint(2, 3), QPoint(15, 13), QPoint(27, 23), QPoint(26, 24)})
        EXPECT_TRUE(mask.contains(in)) << in.x() << "," << in.y();
    // One step beyond the left, right and bottom edges, then the corner pixels (2, 2) and (27,
    // 24), which the rounding cuts off although they lie in the bounding rectangle.
    for (QPoint out : {QPoint(1, 10), QPoint(28, 10), QPoint(10, 25), QPoint(2, 2), QPoint(27, 24)})
        EXPECT_FALSE(mask.contains(out)) << out.x() << "," << out.y();
    // One mask serves all the keys, also CommandButton1[0], which is 27 high where the others
    // listed in the layout test are 26.
    for (CtlButton* key : rig.window.CommandButton1)
        EXPECT_EQ(key->mask(), mask) << key->objectName().toStdString();
}

TEST(frmCtlLayout, ListPanelInFrontUntilDoubleClicked) {
    WindowRig rig;
    frmCtl& w = rig.window;
    // Tells which entry panel is in front at a point of the window. childAt gives the innermost
    // visible widget, which may be a button on the panel, so the loop climbs the parents until it
    // meets a panel and returns null if there is none.
    auto panelAt = [&w](QPoint p) {
        for (QWidget* c = w.childAt(p); c; c = c->parentWidget())
            if (c == w.Frame1[0] || c == w.Frame1[1])
                return c;
        // The cast gives both returns the same type, which a lambda with a deduced return type
        // needs.
        return static_cast<QWidget*>(nullptr);
    };
    // With the keypad in front the same point falls on its button Command1[1], which is why
    // panelAt has to climb from the child to the panel.
    const QPoint free(60, 150); // below the reset button of the list panel
    EXPECT_EQ(panelAt(free), w.Frame1[0]);
    QTest::mouseDClick(w.Frame1[0], Qt::LeftButton, {}, w.Frame1[0]->mapFrom(&w, free));
    EXPECT_EQ(panelAt(free), w.Frame1[1]);
    // BackFrame is the index of the panel behind, so 0 means the keypad, panel 1, is now in front.
    EXPECT_EQ(rig.panel.BackFrame(), 0);
    // This position is in the panel's own coordinates: x 8 lies left of the keys, which begin at x
    // 22, so the double click meets the bare panel.
    QTest::mouseDClick(w.Frame1[1], Qt::LeftButton, {}, QPoint(8, 120));
    EXPECT_EQ(panelAt(free), w.Frame1[0]);
    // A double click on a label is not one on the panel.
    QTest::mouseDClick(w.Label5, Qt::LeftButton);
    // Qt passes a mouse event that a child ignores on to its parent. If the label let the double
    // click through, the panel would take it as its own and switch.
    EXPECT_EQ(panelAt(free), w.Frame1[0]);
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    // The widgets are not owned. Qt drops an event filter when the filter object is destroyed, so
    // a counter may go before the widgets it watches.
    explicit PaintCounter(std::initializer_list<QWidget*> watched) {
        for (QWidget* w : watched)
            w->installEventFilter(this);
    }
    // Runs on over all the watched widgets together; the test sets it back to 0 before each
    // picture.
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Paint;
        // False lets the event go on to its widget, which then paints as usual; true would swallow
        // the paint.
        return false;
    }
};

TEST(frmCtlLayout, OnlyTheEntryPanelInFrontIsPainted) {
    WindowRig rig;
    frmCtl& w = rig.window;
    // A digit list of the list panel, a key and the field of the keypad.
    PaintCounter lists{w.List2[0], w.List3[2]};
    PaintCounter keypad{w.CommandButton1[5], w.Label2[0]};
    struct Step {
        const char* front;
        bool listsPainted;
    };
    // Three rounds: the state at the start, after one switch, and after switching back, so a panel
    // that has been hidden must also come back to life.
    for (const Step& step : {Step{"lists", true}, Step{"keypad", false}, Step{"lists", true}}) {
        SCOPED_TRACE(step.front);
        // Switches only if the panel in front is not the wanted one; the first round needs no
        // double click. The event goes to the front panel, at a spot left of its controls.
        if ((rig.panel.FrontPanel() == 0) != step.listsPainted)
            QTest::mouseDClick(w.Frame1[size_t(rig.panel.FrontPanel())], Qt::LeftButton, {},
                               QPoint(8, 160));
        ASSERT_EQ(rig.panel.FrontPanel() == 0, step.listsPainted);
        // Cleared after the switch, so that paints caused by the switch itself do not count.
        lists.count = keypad.count = 0;
        // grab() paints the window at once, without waiting for the event loop, so the counts can
        // be read on the next line.
        w.grab();
        EXPECT_EQ(lists.count > 0, step.listsPainted);
        EXPECT_EQ(keypad.count > 0, !step.listsPainted);
    }
}

TEST(frmCtlRouteEntry, KeypadTwelveWithEmptySectionShowsRecordOne) {
    WindowRig rig;
    // The fare file has to exist before the route is entered, since the reset looks the route up.
    // It holds three stops, so the records run from 1 to 3.
    writeFareFile(rig.fareDir.path(), QStringLiteral("12"), numberedStops(3));
    frmCtl& w = rig.window;
    rig.panel.PanelDoubleClick(0);
    EXPECT_FALSE(w.Command2[0]->isEnabled());
    EXPECT_FALSE(w.Check1->isEnabled());
    // Key 10 sends the digits that follow to the route field Label2[0]; keys 1 and 2 then make
    // "12". The section field stays empty.
    for (int k : {10, 1, 2})
        rig.click(w.CommandButton1[static_cast<size_t>(k)]);
    EXPECT_EQ(w.Label2[0]->text(), QStringLiteral("12"));
    EXPECT_EQ(w.Label2[2]->text(), QString());
    rig.click(w.Command1[1]);
    rig.settle();
    EXPECT_EQ(rig.state.RouteText, QStringLiteral("12"));
    // An empty section counts as 1, so the display starts with the first record.
    EXPECT_EQ(rig.state.Section, 1);
    EXPECT_EQ(rig.presenter.shown, std::vector<int>{1});
    EXPECT_TRUE(w.Command2[0]->isEnabled());
    EXPECT_TRUE(w.Command2[1]->isEnabled());
    EXPECT_TRUE(w.Check1->isEnabled());
    // From record 1 the first two clicks show 2 and 3. The third finds no further record and shows
    // nothing, hence three entries and not four.
    rig.click(w.Command2[1]);
    rig.click(w.Command2[1]);
    rig.click(w.Command2[1]);
    EXPECT_EQ(rig.presenter.shown, (std::vector<int>{1, 2, 3}));
}

TEST(frmCtlRouteEntry, KeypadLimitsAndDigitsBeforeAnyModeKey) {
    WindowRig rig;
    frmCtl& w = rig.window;
    auto key = [&](int k) { rig.click(w.CommandButton1[static_cast<size_t>(k)]); };
    for (int k : {4, 2})
        key(k);
    // Before a mode key has been pressed the digits go to the section field, as if key 11 had been
    // chosen.
    EXPECT_EQ(w.Label2[2]->text(), QStringLiteral("42"));
    EXPECT_EQ(w.Label2[0]->text(), QString());
    key(10);
    for (int k : {1, 2, 3, 4, 5, 6})
        key(k);
    // The route field takes five digits, so the 6 is dropped. The section typed earlier is kept
    // while the route is entered.
    EXPECT_EQ(w.Label2[0]->text(), QStringLiteral("12345"));
    EXPECT_EQ(w.Label2[2]->text(), QStringLiteral("42"));
    key(11);
    for (int k : {7, 8, 9, 0})
        key(k);
    // Choosing the section again starts it afresh: the old 42 is gone, 7, 8 and 9 fill the three
    // places and the 0 is dropped.
    EXPECT_EQ(w.Label2[2]->text(), QStringLiteral("789"));
    // One sound for each key pressed, also for mode keys and for digits that are dropped: 2 + 1 +
    // 6 + 1 + 4 = 14.
    EXPECT_EQ(rig.log.count(QStringLiteral("PlaySnd reset.wav S1 0")), 14);
}

TEST(frmCtlRouteEntry, ListsByClickKeysAndWheel) {
    WindowRig rig;
    writeFareFile(rig.fareDir.path(), QStringLiteral("12"), numberedStops(8));
    frmCtl& w = rig.window;
    for (int i = 0; i < 3; ++i)
        rig.click(w.List2[static_cast<size_t>(i)]); // selects the 0 shown
    QTest::keyClick(w.List2[3], Qt::Key_Down);      // unselected 0 → 1
    DigitList* last = w.List2[4];
    for (int turn = 0; turn < 2; ++turn) {
        // A delta of -120 is one notch of an ordinary wheel turned towards the user and moves the
        // list one digit on. Two turns take the untouched list from 0 to 2.
        QWheelEvent down(QPointF(5, 5), last->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120),
                         Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(last, &down);
    }
    rig.click(w.List3[0]);
    rig.click(w.List3[1]);
    // A digit key picks that digit directly, without stepping through the ones before it.
    QTest::keyClick(w.List3[2], Qt::Key_5);
    const int expected[] = {0, 0, 0, 1, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.List2[static_cast<size_t>(i)]->selected(), expected[i]);
    EXPECT_EQ(w.List3[2]->selected(), 5);
    rig.click(w.Command1[0]);
    rig.settle();
    // The five lists always give five digits, leading zeros included, and the file written for
    // route 12 is still found. The section lists 0, 0 and 5 give 5, which is also the record shown
    // first.
    EXPECT_EQ(rig.state.RouteText, QStringLiteral("00012"));
    EXPECT_EQ(rig.state.Section, 5);
    EXPECT_EQ(rig.presenter.shown, std::vector<int>{5});
    // Each list stays on one digit 0..9.
    for (int n = 0; n < 12; ++n)
        QTest::keyClick(w.List2[0], Qt::Key_Up);
    EXPECT_EQ(w.List2[0]->selected(), 0);
    // Twelve steps are more than the nine there are. A list that wrapped round would end on 2;
    // this one stops at 9, just as it stopped at 0 on the way up.
    for (int n = 0; n < 12; ++n)
        QTest::keyClick(w.List2[0], Qt::Key_Down);
    EXPECT_EQ(w.List2[0]->selected(), 9);
}

TEST(frmCtlDisplayClear, DisablesExactlyTheEntryStepTapeAndSliders) {
    WindowRig rig;
    writeFareFile(rig.fareDir.path(), QStringLiteral("12"), numberedStops(5));
    frmCtl& w = rig.window;
    rig.tape.stepFlags = {0};
    // Sets the last two route digits on the panel directly, giving 00012. No section is chosen, so
    // the reset shows record 1 and the step below moves on to record 2.
    rig.panel.SelectRouteDigit(3, 1);
    rig.panel.SelectRouteDigit(4, 2);
    rig.click(w.Command1[0]);
    rig.settle();
    rig.click(w.Command2[1]);
    EXPECT_TRUE(w.grpK_Tape->isEnabled());
    // Late night is switched on before the display is cleared, because Check2 is itself disabled
    // while the display is blank.
    rig.click(w.Check2);
    rig.click(w.Check1);
    ASSERT_TRUE(w.Check1->isChecked());
    for (QWidget* off : std::initializer_list<QWidget*>{w.Frame1[0], w.Frame1[1], w.Command2[0],
                                                        w.Command2[1], w.grpK_Tape, w.Frame6})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    // Check1 has to stay usable, as it is the way back from the blank display.
    for (QWidget* on : std::initializer_list<QWidget*>{w.Check1, w.Frame2, w.Command4, w.Command8,
                                                       w.Check4, w.Combo1})
        EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();
    EXPECT_FALSE(w.Check2->isEnabled());
    EXPECT_EQ(rig.log.count(QStringLiteral("ResetDegit")), 40 + 40); // lamp test, then blank
    std::vector<std::pair<int, bool>> seen;
    // Notes the late night state at the moment a record is shown, not after the click. Switching
    // the display back on must show record 2, where it was left, exactly once and with late night
    // still set.
    rig.presenter.onShow = [&](int n) { seen.emplace_back(n, w.LateNight()); };
    rig.click(w.Check1);
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{2, true}}));
    for (QWidget* back : std::initializer_list<QWidget*>{w.Frame1[0], w.Frame1[1], w.Command2[0],
                                                         w.Command2[1], w.grpK_Tape, w.Frame6})
        EXPECT_TRUE(back->isEnabled()) << back->objectName().toStdString();
}

// Where a part of the scroll bar lies, as its style lays it out.
QRect partOf(EndScrollBar* s, QStyle::SubControl part) {
    // The option is filled by hand from the public getters because QScrollBar::initStyleOption is
    // protected. Range, page step and slider position decide how long the thumb is and where it
    // lies, so the answer holds only until the value changes.
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = Qt::Horizontal;
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    opt.pageStep = s->pageStep();
    opt.singleStep = s->singleStep();
    return s->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, s);
}

TEST(frmCtlSliders, ReversedEndsLabelsAndBothValuesSent) {
    WindowRig rig;
    frmCtl& w = rig.window;
    // These bars run backwards: the small values lie at the right end, so the starting values 1
    // and 0 put the thumb in the right half.
    auto handleOnRight = [](EndScrollBar* s) {
        return partOf(s, QStyle::SC_ScrollBarSlider).center().x() > s->width() / 2;
    };
    EXPECT_EQ(w.HScroll1[0]->panelValue(), 1);
    EXPECT_EQ(w.HScroll1[1]->panelValue(), 0);
    EXPECT_TRUE(handleOnRight(w.HScroll1[0]));
    EXPECT_TRUE(handleOnRight(w.HScroll1[1]));
    EXPECT_EQ(w.Label1[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(w.Label1[1]->text(), QStringLiteral("0"));

    rig.log.calls.clear();
    w.HScroll1[1]->setPanelValue(3000);
    EXPECT_FALSE(handleOnRight(w.HScroll1[1]));
    EXPECT_EQ(w.Label1[1]->text(), QStringLiteral("3000"));
    // Moving one slider sends both values, the unmoved speed first and then the new interval.
    EXPECT_EQ(rig.log.calls,
              (QStringList{QStringLiteral("Speed 1"), QStringLiteral("ScrollStartWait 3000")}));
    // A click on the left arrow moves towards the left end's larger value.
    rig.log.calls.clear();
    // The point (3, 6) lies within the left end button, which is at least 12 wide.
    QTest::mouseClick(w.HScroll1[0], Qt::LeftButton, {}, QPoint(3, 6));
    EXPECT_GT(w.HScroll1[0]->panelValue(), 1);
    EXPECT_EQ(w.Label1[0]->text(), QString::number(w.HScroll1[0]->panelValue()));
    EXPECT_EQ(rig.panel.SliderValue(0), w.HScroll1[0]->panelValue());
    // Again two calls: the new speed, and the interval of 3000 left over from the step before.
    EXPECT_EQ(rig.log.calls.size(), 2);
    EXPECT_EQ(rig.log.calls.value(1), QStringLiteral("ScrollStartWait 3000"));
}

TEST(frmCtlSliders, ClassicBarsWithArrowsAndAThumbThatCanBeCaught) {
    WindowRig rig;
    frmCtl& w = rig.window;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EndScrollBar* s = w.HScroll1[static_cast<size_t>(k)];
        EXPECT_EQ(s->size(), k == 0 ? QSize(96, 12) : QSize(94, 12));
        // The middle leaves groove on both sides of the thumb: the groove check needs an area to
        // look at and the drag needs room to the left.
        s->setPanelValue(k == 0 ? 1000 : 1500); // the thumb mid-way
        const QImage img = s->grab().toImage();
        // Counts the dark pixels of a rectangle. QRect's right() and bottom() are the last pixels
        // inside it, so the loops include them.
        auto darkIn = [&img](QRect r) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += QColor(img.pixel(x, y)).lightness() < 90;
            return n;
        };
        // An arrow on each end button.
        for (auto part : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
            // Three pixels are taken off each side before counting, so that the button's own
            // border is not mistaken for an arrow; a 12 by 12 button leaves 6 by 6.
            const QRect button = partOf(s, part);
            EXPECT_GE(button.width(), 12);
            EXPECT_GE(darkIn(button.adjusted(3, 3, -3, -3)), 3) << "no arrow";
        }
        // A thumb as long as the bar is high, raised: its shadowed edge stands
        // out against the light groove, which has no dark pixel.
        const QRect thumb = partOf(s, QStyle::SC_ScrollBarSlider);
        EXPECT_GE(thumb.width(), s->height());
        // The thumb's last column without the bar's top and bottom rows: for a bar 12 high that is
        // 10 pixels, of which at least 8 must be dark.
        EXPECT_GE(darkIn(QRect(thumb.right(), 1, 1, s->height() - 2)), s->height() - 4);
        // The stretch checked runs from one pixel inside the groove to two pixels before the
        // thumb, which keeps both borders out of the count.
        const QRect groove = partOf(s, QStyle::SC_ScrollBarGroove);
        EXPECT_EQ(
            darkIn(QRect(groove.left() + 1, 1, thumb.left() - groove.left() - 2, s->height() - 2)),
            0);

        // The first press on the thumb catches it: no page step, and a drag
        // moves the value along with the mouse.
        const int before = s->panelValue();
        QTest::mousePress(s, Qt::LeftButton, {}, thumb.center());
        EXPECT_EQ(s->panelValue(), before);
        QTest::mouseMove(s, thumb.center() - QPoint(10, 0));
        QTest::mouseRelease(s, Qt::LeftButton, {}, thumb.center() - QPoint(10, 0));
        EXPECT_GT(s->panelValue(), before); // towards the left end's larger value
    }
}

TEST(frmCtlButtons, OptionsVersionPreviewBacklightAndTape) {
    WindowRig rig;
    frmCtl& w = rig.window;

    // Any modal dialog shows the contract; the options window has its own tests.
    QDialog options;
    auto* ok = new QPushButton(QStringLiteral("OK"), &options);
    QObject::connect(ok, &QPushButton::clicked, &options, &QDialog::accept);
    DialogOptionsWindow modal(options);
    // Starts as true, so the check below also fails if the timer never fires.
    bool panelEnabledMeanwhile = true;
    rig.optionsWindow.whileShown = [&] {
        // ShowModal blocks until the dialog is closed. The timer is set first and fires inside the
        // dialog's own event loop, where it looks at the panel and then presses OK; without it the
        // test would hang.
        QTimer::singleShot(0, [&] {
            panelEnabledMeanwhile = w.isEnabled();
            EXPECT_EQ(QApplication::activeModalWidget(), &options);
            ok->click();
        });
        modal.ShowModal();
    };
    rig.click(w.Command4);
    EXPECT_FALSE(panelEnabledMeanwhile);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(rig.log.matching(QStringLiteral("SetChimei")).size(), 2);

    // The version box, over the panel, with the year of the program's clock.
    QWidget* owner = nullptr;
    QString text;
    // Queued before the click for the same reason: the version box blocks until it is closed. The
    // owner and the text are copied out, as they are checked after the box has gone.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        owner = box->parentWidget();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("text")))
            text = label->text();
        box->close();
    });
    rig.clock.setDate(QDate(2030, 3, 3));
    rig.click(w.Command8);
    EXPECT_EQ(owner, &w);
    // The version text is built with CR LF line ends, while the label shows plain LF.
    EXPECT_EQ(text, ControlPanel::VersionText(QStringLiteral("rid860"), 2030)
                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // One rule both ways: the outer widths 600 and 359 less the same frame
    // allowance, so closing returns to the width the panel started with.
    EXPECT_EQ(w.width(), frmCtl::kClientWidth);
    // Far enough to the left for the wider window to fit, so that opening the preview leaves x
    // alone.
    w.move(40, 30);
    const int left = w.x();
    rig.click(w.Check4);
    // The closed window is 353 wide and 359 less the allowance gives the same, so the allowance is
    // 6 and the open window is 594 wide.
    EXPECT_EQ(w.width(), 600 - frmCtl::kFrameAllowance);
    EXPECT_EQ(w.x(), left);
    EXPECT_EQ(w.Check4->text(), QStringLiteral("<<"));
    EXPECT_EQ(w.Check4->toolTip(), QStringLiteral("整理券プレビューを隠します"));
    for (QWidget* c : std::initializer_list<QWidget*>{w.Combo1, w.picSeirikenPrev, w.Label4})
        EXPECT_TRUE(w.rect().contains(inWindow(w, c))) << c->objectName().toStdString();
    rig.click(w.Check4);
    EXPECT_EQ(w.width(), 359 - frmCtl::kFrameAllowance);
    EXPECT_EQ(w.width(), frmCtl::kClientWidth);
    EXPECT_EQ(w.x(), left);
    EXPECT_EQ(w.Check4->text(), QStringLiteral(">>"));
    EXPECT_EQ(w.Check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));

    rig.click(w.Option4[2]);
    rig.click(w.Option4[1]);
    EXPECT_TRUE(w.Option4[1]->isChecked());
    EXPECT_FALSE(w.Option4[2]->isChecked());
    // One call for each click: the option that loses its mark sends nothing of its own.
    EXPECT_EQ(rig.log.matching(QStringLiteral("Backlight")),
              (QStringList{QStringLiteral("Backlight 2"), QStringLiteral("Backlight 1")}));

    // The announcement buttons come alive with the first announcement data.
    EXPECT_FALSE(w.cmdTapeNext->isEnabled());
    rig.panel.TapeLoaded(rig.tape.LoadTapeData(QString(), QStringLiteral("1")));
    EXPECT_TRUE(w.grpK_Tape->isEnabled());
    rig.log.calls.clear();
    for (CtlButton* b : {w.cmdTapeNext, w.cmdTapeBack, w.cmdTapeStop, w.cmdTapeSet})
        rig.click(b);
    EXPECT_EQ(rig.log.calls,
              (QStringList{QStringLiteral("TapeNext"), QStringLiteral("TapeBack"),
                           QStringLiteral("StopTape"), QStringLiteral("ShowTapeAdjust")}));
}

// The open preview may move the panel left to keep it on the screen; closing
// it puts the panel back, so the place the user gave it is what is saved. A
// panel the user moved meanwhile stays where they put it.
TEST(frmCtlPreview, ClosingThePreviewPutsThePanelBackWhereItWas) {
    WindowRig rig;
    frmCtl& w = rig.window;
    const QRect screen = ScreenPlacement::screens().value(0);
    ASSERT_FALSE(screen.isEmpty());
    // Leaves the closed panel just inside the right edge of the screen. The open one is 241 pixels
    // wider (594 less 353) and cannot stay there, so it has to move left.
    const QPoint where(screen.right() - w.frameGeometry().width() - 10, screen.top() + 40);
    w.move(where);
    ASSERT_EQ(w.pos(), where);
    rig.click(w.Check4);
    EXPECT_LT(w.x(), where.x()) << "the wider panel stays on the screen";
    EXPECT_LE(w.frameGeometry().right(), screen.right());
    rig.click(w.Check4);
    EXPECT_EQ(w.pos(), where);
    // Positions are reported in units of 15 to the pixel; the value must belong to the place given
    // by the user, not to the shifted one.
    EXPECT_EQ(w.GetCtrlDataInfo().Left, where.x() * 15);

    rig.click(w.Check4);
    const QPoint moved(screen.left() + 20, where.y());
    w.move(moved);
    // The panel was moved while the preview was open, so the place remembered at opening no longer
    // counts.
    rig.click(w.Check4);
    EXPECT_EQ(w.pos(), moved);
}

// The ticket preview draws for the company chosen in the list, whoever
// changed the selection: the user, a new plugin's list, or its clearing.
TEST(frmCtlPreview, CompanyListFeedsTheRouteState) {
    WindowRig rig;
    frmCtl& w = rig.window;
    EXPECT_EQ(rig.state.Company, -1);
    // A combo box selects its first entry when an empty list is filled, so the state goes from -1
    // to 0 without any click.
    w.Combo1->addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    EXPECT_EQ(rig.state.Company, 0);
    w.Combo1->setCurrentIndex(2);
    EXPECT_EQ(rig.state.Company, 2);
    EXPECT_EQ(rig.panel.CompanyIndex(), w.CompanyIndex());
    w.Combo1->clear();
    EXPECT_EQ(rig.state.Company, -1);
}

TEST(frmCtlPreview, RightClickOffersACopyOfThePicture) {
    WindowRig rig;
    frmCtl& w = rig.window;
    rig.click(w.Check4);
    // One red pixel marks the picture, so the copy can be recognised on the clipboard; a pixel
    // elsewhere must still be white.
    w.picSeirikenPrev->image().setPixel(3, 4, qRgb(255, 0, 0));
    QTest::mouseClick(w.picSeirikenPrev, Qt::LeftButton);
    EXPECT_FALSE(w.MnuHide->isVisible());
    // The menu opens without blocking, so the test can go on and trigger its entry.
    QTest::mouseClick(w.picSeirikenPrev, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(w.MnuHide->isVisible());
    w.MnuHideCopy->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(220, 93));
    EXPECT_EQ(QColor(copied.pixel(3, 4)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(copied.pixel(100, 50)), QColor(255, 255, 255));
    w.MnuHide->hide();
}

TEST(frmCtlLoad, TitlesTheMainWindowAndShowsTheSpeechFrame) {
    WindowRig rig;
    // The first two calls on record, in this order: the title with the name the rig set, then the
    // start of the sound module.
    EXPECT_EQ(rig.log.calls.mid(0, 2),
              (QStringList{QStringLiteral("Caption ミルネリオン - 型番:rid860"),
                           QStringLiteral("InitTape")}));
    EXPECT_EQ(rig.window.grpK_Tape->caption(), QStringLiteral("音合使用可"));
    EXPECT_TRUE(rig.window.grpK_Tape->isEnabled());
    // The frame is usable as soon as the module is open, but its buttons wait for announcement
    // data.
    EXPECT_FALSE(rig.window.cmdTapeNext->isEnabled());
}

TEST(frmCtlSettings, CtrlDataInfoRoundTrip) {
    WindowRig rig;
    frmCtl& w = rig.window;
    w.move(100, 50);
    CtrlDataInfo info = w.GetCtrlDataInfo();
    // 15 units to the pixel: 100 gives 1500 and 50 gives 750.
    EXPECT_EQ(info.Left, 1500);
    EXPECT_EQ(info.Top, 750);
    EXPECT_EQ(info.BackFrame, 1);

    // The first value is the panel behind, then speed and interval, two switches, and Left and
    // Top: 3000 / 15 = 200 and 1500 / 15 = 100. With panel 0 behind, the keypad comes to the
    // front.
    w.SetCtrlDataInfo(CtrlDataInfo{0, 40, 1200, 1, 1, 3000, 1500});
    EXPECT_EQ(w.pos(), QPoint(200, 100));
    EXPECT_EQ(w.HScroll1[0]->panelValue(), 40);
    EXPECT_EQ(w.HScroll1[1]->panelValue(), 1200);
    EXPECT_EQ(w.Label1[1]->text(), QStringLiteral("1200"));
    EXPECT_TRUE(w.Check2->isChecked());
    EXPECT_TRUE(w.Check4->isChecked());
    EXPECT_EQ(w.width(), 600 - frmCtl::kFrameAllowance);
    EXPECT_EQ(rig.panel.FrontPanel(), 1);
    // The point may hit the panel itself or a control lying directly on it; either shows that the
    // keypad is in front.
    EXPECT_EQ(w.childAt(60, 150)->parentWidget() == w.Frame1[1] ||
                  w.childAt(60, 150) == w.Frame1[1],
              true);
    const CtrlDataInfo back = w.GetCtrlDataInfo();
    EXPECT_EQ(back.BackFrame, 0);
    EXPECT_EQ(back.ScrollSpeed, 40);
    EXPECT_EQ(back.ScrollInterval, 1200);
    EXPECT_EQ(back.LateNight, 1);
    EXPECT_EQ(back.PreviewOpen, 1);
}

TEST(frmCtlQuit, NoKeepsTheWindowYesEndsTheProgram) {
    WindowRig rig;
    frmCtl& w = rig.window;
    rig.log.calls.clear();
    rig.prompter.setNextAnswer(Prompter::Answer::No);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    // A refused quit leaves no trace: none of the recorded calls may happen before the answer is
    // Yes.
    EXPECT_TRUE(rig.log.calls.empty());
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    EXPECT_EQ(rig.prompter.shown[0].text, QStringLiteral("ミルネを終了しますか？"));

    // The window manager's close asks just the same.
    rig.prompter.setNextAnswer(Prompter::Answer::No);
    QCloseEvent byManager;
    QApplication::sendEvent(&w, &byManager);
    // A QCloseEvent starts out accepted, so the window has to ignore it actively when the answer
    // is No.
    EXPECT_FALSE(byManager.isAccepted());
    EXPECT_EQ(rig.prompter.shown.size(), 2u);

    rig.prompter.setNextAnswer(Prompter::Answer::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rig.log.calls.back(), QStringLiteral("EndProgram"));
}

TEST(Dlg110, ShowsTheTextModallyUntilClosed) {
    QWidget owner;
    owner.show();
    QString shownText, title;
    bool modal = false;
    // Call_dlg110 returns only when the box is closed, so the checks inside it are queued
    // beforehand and run in its event loop.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        modal = box->parentWidget() == &owner;
        title = box->windowTitle();
        shownText = box->findChild<QLabel*>(QStringLiteral("text"))->text();
        static_cast<QDialog*>(box)->accept();
    });
    EXPECT_EQ(Call_dlg110(&owner, 1, QStringLiteral("機種：rid860\r\nバージョン：4.0.0\r\n")), 1);
    EXPECT_TRUE(modal);
    EXPECT_EQ(title, QStringLiteral("ミルネRid4"));
    EXPECT_EQ(shownText, QStringLiteral("機種：rid860\nバージョン：4.0.0\n"));
}

TEST(QtTripClock, JobsRunOnTheEventLoopInTheirOrderAndNotBeforeTheirTime) {
    QtTripClock clock;
    std::vector<int> ran;
    const qint64 t0 = clock.nowMs();
    // Scheduled first but due last: the order comes from the time asked for, not from the order of
    // the calls.
    clock.schedule(t0 + 40, [&] { ran.push_back(40); });
    const int dropped = clock.schedule(t0 + 20, [&] { ran.push_back(20); });
    clock.schedule(t0 - 5, [&] { ran.push_back(0); }); // past: as soon as it can, not here
    // However late the loop comes to it (a loaded machine), a job keeps its
    // place by its time: one scheduled from it for its own time runs before
    // the one at 40.
    clock.schedule(t0 + 30, [&, t0] {
        // A job that runs before its time records -30 and so spoils the expected list, while one
        // that runs late is accepted.
        ran.push_back(clock.nowMs() - t0 >= 30 ? 30 : -30);
        clock.schedule(t0 + 30, [&] { ran.push_back(31); });
    });
    // Even the job whose time has passed must not run inside schedule(); nothing may happen before
    // the event loop turns.
    EXPECT_TRUE(ran.empty());
    clock.cancel(dropped);
    clock.cancel(12345); // unknown: nothing
    // Waits for four jobs, up to five seconds: the fifth, due at 20, was cancelled and must not
    // appear in the list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 4; }, 5000));
    EXPECT_EQ(ran, (std::vector<int>{0, 30, 31, 40}));
}

} // namespace

TEST(frmCtlBacklight, CaptionsAreDrawnInBlackRedAndBlue) {
    WindowRig rig;
    // Antialiased glyphs: count pixels by the ink that dominates them.
    for (int mode = 0; mode < 3; ++mode) {
        const QImage img = rig.window.Option4[static_cast<size_t>(mode)]->grab().toImage();
        int dark = 0, red = 0, blue = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Each comparison adds 0 or 1. A pixel is dark if its brightest channel is below
                // 80, and red or blue if that channel leads both others by more than 80: (255, 0,
                // 0) leads by 255 and counts as red, a grey (120, 120, 120) leads by 0 and counts
                // as none of them.
                dark += std::max({c.red(), c.green(), c.blue()}) < 80;
                red += c.red() - std::max(c.green(), c.blue()) > 80;
                blue += c.blue() - std::max(c.red(), c.green()) > 80;
            }
        // Compared in both directions: the red caption needs more than 5 red pixels and the other
        // two must not exceed that. The same goes for blue below.
        EXPECT_EQ(red > 5, mode == 1) << mode << ": " << red;
        EXPECT_EQ(blue > 5, mode == 2) << mode << ": " << blue;
        if (mode == 0) {
            EXPECT_GT(dark, 5);
        }
    }
}
