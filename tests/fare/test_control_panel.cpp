// The control panel's rules without its window.

#include "support/PanelRig.h"

#include <gtest/gtest.h>

namespace {

// Drives the control panel through a test rig and judges it by its fields, by the record numbers
// handed to the presenter and by one ordered log of calls. Key presses fill the route and section
// fields, a route set takes them, and the stop is shown once the rig's time has moved on, so most
// tests settle before they look. The later tests start from LoadedRig, a route already on show
// with its traces cleared, and so see just what their own presses cause. Comparing the whole log
// fixes the order of the calls as well as their number.
const QString kRouteMode = QStringLiteral("系統");
const QString kSectionMode = QStringLiteral("区間");

// Presses keys written as "系統 1 2" on the keypad.
void press(ControlPanel& p, const QString& keys) {
    // The two mode words are compared first; what is left goes through toInt, which gives 0 for
    // text that is no number, so a misspelt mode word would press the 0 key instead of failing.
    for (const QString& k : keys.split(u' ', Qt::SkipEmptyParts))
        p.KeypadKey(k == kRouteMode     ? ControlPanel::kKeyRouteMode
                    : k == kSectionMode ? ControlPanel::kKeySectionMode
                                        : k.toInt());
}

// The keys are UTF-8 text in the form press() takes. route and section are what the fields hold
// after the last key, and target is the field the last mode key chose, or the section before there
// was one.
struct KeypadCase {
    const char* keys;
    const char* route;
    const char* section;
    KeypadTarget target;
};

TEST(ControlPanelKeypad, FieldsFollowTheModeKeysAndTheirLimits) {
    // A mode key starts its own field afresh and leaves the other alone: after route 12 and
    // section 9, the route key and 3 give route 3, not 123, with 9 kept. Digits past the limit,
    // five for the route and three for the section, are dropped rather than pushing earlier ones
    // out. Leading zeros stay.
    const KeypadCase cases[] = {
        {"1 2", "", "12", KeypadTarget::Section}, // before any mode key: the section
        {"系統 1 2", "12", "", KeypadTarget::Route},
        {"系統 1 2 3 4 5 6", "12345", "", KeypadTarget::Route},
        {"区間 1 2 3 4", "", "123", KeypadTarget::Section},
        {"4 5 系統 7", "7", "45", KeypadTarget::Route},
        {"系統 1 2 区間 9 系統 3", "3", "9", KeypadTarget::Route},
        {"系統 1 区間 4 5 区間 6", "1", "6", KeypadTarget::Section},
        {"0 0 7 系統 0 0 1", "001", "007", KeypadTarget::Route},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new rig for each case, since fields, target and log would otherwise carry over from
        // the case before.
        PanelRig rig;
        press(rig.panel, QString::fromUtf8(c.keys));
        EXPECT_EQ(rig.panel.RouteField(), QString::fromUtf8(c.route));
        EXPECT_EQ(rig.panel.SectionField(), QString::fromUtf8(c.section));
        EXPECT_EQ(rig.panel.Target(), c.target);
        // Every key sounds, the mode keys and the refused digits included.
        EXPECT_EQ(rig.log.count(QStringLiteral("PlaySnd reset.wav S1 0")),
                  QString::fromUtf8(c.keys).split(u' ').size());
        // The shorter text counts sounds of whatever file, so equality with the size of the whole
        // log means that the keypad caused nothing but sounds.
        EXPECT_EQ(rig.log.calls.size(), rig.log.count(QStringLiteral("PlaySnd")));
    }
}

// The argument 1 takes the keypad's fields, where 0 takes the lists. No section is keyed in here,
// and the empty field ends as section 1, so record 1 is the one shown.
TEST(ControlPanelKeypad, RouteSetTakesBothFields) {
    PanelRig rig;
    writeFareFile(rig.fareDir.path(), QStringLiteral("12"), numberedStops(4));
    press(rig.panel, QStringLiteral("系統 1 2"));
    rig.panel.RouteSet(1);
    // The stop is shown only after the lamp test, so without this the presenter would still have
    // nothing.
    rig.settle();
    EXPECT_EQ(rig.state.RouteText, QStringLiteral("12"));
    EXPECT_EQ(rig.state.Section, 1);
    EXPECT_EQ(rig.state.RecordCount, 4);
    EXPECT_EQ(rig.presenter.shown, std::vector<int>{1});
    EXPECT_EQ(rig.table[1].Name, QStringLiteral("停留所1"));
    EXPECT_TRUE(rig.prompter.shown.empty());
    EXPECT_TRUE(rig.panel.Enabled().stepButtons);
    EXPECT_TRUE(rig.panel.Enabled().clearButton);
}

TEST(ControlPanelLists, SelectedDigitsMakeRouteAndSection) {
    PanelRig rig;
    // The file is named 12 while the lists spell 00012: the route set has to find it despite the
    // leading zeros.
    writeFareFile(rig.fareDir.path(), QStringLiteral("12"), numberedStops(10));
    const int route[] = {0, 0, 0, 1, 2};
    const int section[] = {0, 0, 5};
    for (int i = 0; i < 5; ++i)
        rig.panel.SelectRouteDigit(i, route[i]);
    for (int i = 0; i < 3; ++i)
        rig.panel.SelectSectionDigit(i, section[i]);
    EXPECT_EQ(rig.log.count(QStringLiteral("PlaySnd reset.wav S1 0")), 5);
    // The section lists sound route.wav, the same call a route set makes, so these counts must be
    // taken before RouteSet; after it there would be four.
    EXPECT_EQ(rig.log.count(QStringLiteral("PlaySnd route.wav S1 0")), 3);

    rig.panel.RouteSet(0);

    rig.settle();
    // The state keeps the route as the lists spelt it, zeros included, while the announcements
    // below are asked for as 12. The two blanks in that log entry enclose an empty first argument.
    EXPECT_EQ(rig.state.RouteText, QStringLiteral("00012"));
    EXPECT_EQ(rig.state.Section, 5);
    EXPECT_EQ(rig.presenter.shown, std::vector<int>{5});
    EXPECT_EQ(rig.log.matching(QStringLiteral("LoadTapeData")),
              QStringList{QStringLiteral("LoadTapeData  12")});
}

TEST(ControlPanelLists, ListsWithoutSelectionAddNothing) {
    PanelRig rig;
    EXPECT_EQ(rig.panel.ListRouteText(), QString());
    // Position 3 is chosen before position 1, yet the text reads 74: digits are joined by their
    // place in the lists, not by the order of choosing, and places without a selection leave no
    // gap.
    rig.panel.SelectRouteDigit(3, 4);
    rig.panel.SelectRouteDigit(1, 7);
    rig.panel.SelectSectionDigit(2, 9);
    EXPECT_EQ(rig.panel.ListRouteText(), QStringLiteral("74"));
    EXPECT_EQ(rig.panel.ListSectionText(), QStringLiteral("9"));
    // A chosen 0 counts as a digit, unlike a list with no selection, so the text becomes 04 and
    // not 4.
    rig.panel.SelectRouteDigit(1, 0);
    EXPECT_EQ(rig.panel.ListRouteText(), QStringLiteral("04"));
}

TEST(ControlPanelSteps, StopAtBothEnds) {
    PanelRig rig;
    writeFareFile(rig.fareDir.path(), QStringLiteral("3"), numberedStops(3));
    press(rig.panel, QStringLiteral("系統 3 区間 2"));
    rig.panel.RouteSet(1);
    rig.settle();
    // From record 2 of 3 the first step reaches 3 and the other two are refused. The four steps
    // back then give 2 and 1 and two more refusals. A refused step does not show the stop again,
    // which is why the list has just four entries.
    for (int i = 0; i < 3; ++i)
        rig.panel.Step(1);
    for (int i = 0; i < 4; ++i)
        rig.panel.Step(0);
    EXPECT_EQ(rig.presenter.shown, (std::vector<int>{2, 3, 2, 1}));
}

// A loaded route of 10 stops, shown at record 3.
struct LoadedRig : PanelRig {
    LoadedRig() {
        writeFareFile(fareDir.path(), QStringLiteral("7"), numberedStops(10));
        press(panel, QStringLiteral("系統 7 区間 3"));
        panel.RouteSet(1);
        settle();
        // Cleared only after settling; before that the route set's own showing of record 3 would
        // still be to come and would be counted in the test.
        presenter.shown.clear();
        log.calls.clear();
    }
};

TEST(ControlPanelDisplayClear, ClearBlanksAndDisablesExactlyTheEntryAndStepping) {
    LoadedRig rig;
    rig.panel.DisplayClear(true);
    // The whole log is compared, so the order is fixed too: the name is emptied, cells 1 to 40 are
    // reset, then the clock stops and both its values are emptied.
    QStringList expected{QStringLiteral("SetChimei ")};
    for (int i = 1; i <= 40; ++i)
        expected << QStringLiteral("ResetDegit %1 0").arg(i);
    expected << QStringLiteral("StopClock") << QStringLiteral("ClockValue 0 ")
             << QStringLiteral("ClockValue 1 ");
    EXPECT_EQ(rig.log.calls, expected);
    const auto& e = rig.panel.Enabled();
    EXPECT_FALSE(e.entryPanels);
    EXPECT_FALSE(e.stepButtons);
    EXPECT_FALSE(e.tapeFrame);
    EXPECT_FALSE(e.frame6);
    EXPECT_TRUE(e.clearButton);
    EXPECT_TRUE(e.panel);
    EXPECT_TRUE(rig.presenter.shown.empty());
}

TEST(ControlPanelDisplayClear, RestoreShowsTheCurrentStopWithTheCurrentLateNight) {
    struct Case {
        bool speech;
        bool clock;
        bool lateNight;
    };
    // Speech and clock have opposite values in each case, so a panel that took one for the other
    // would fail in both.
    for (const Case c : {Case{true, false, true}, Case{false, true, false}}) {
        SCOPED_TRACE(c.speech);
        LoadedRig rig;
        rig.tape.speech = c.speech;
        rig.mainWindow.clockInUse = c.clock;
        // Moves to record 4, away from the section's 3, so that the restore must use the current
        // stop and not the one the route set began with.
        rig.panel.Step(1);
        rig.panel.SetLateNight(c.lateNight);
        rig.panel.DisplayClear(true);
        std::vector<std::pair<int, bool>> seen;
        bool enabledWhenShown = false;
        // Looks at the panel at the very moment the stop is shown. Checks after the call could not
        // tell whether entry and stepping were enabled before the showing or after it.
        rig.presenter.onShow = [&](int n) {
            seen.emplace_back(n, rig.panel.LateNight());
            enabledWhenShown = rig.panel.Enabled().stepButtons && rig.panel.Enabled().entryPanels;
        };
        rig.log.calls.clear();
        rig.panel.DisplayClear(false);
        EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{4, c.lateNight}}));
        EXPECT_TRUE(enabledWhenShown);
        EXPECT_EQ(rig.log.count(QStringLiteral("StartClock")), c.clock ? 1 : 0);
        const auto& e = rig.panel.Enabled();
        EXPECT_TRUE(e.entryPanels && e.stepButtons && e.frame6);
        EXPECT_EQ(e.tapeFrame, c.speech);
    }
}

TEST(ControlPanelSliders, EitherSliderSendsBothValues) {
    PanelRig rig;
    // The speed goes out as 1, the starting value of the slider nobody moved. The second change in
    // turn repeats the 500 set here.
    rig.panel.SliderChanged(1, 500);
    rig.panel.SliderChanged(0, 2000);
    EXPECT_EQ(rig.log.calls,
              (QStringList{QStringLiteral("Speed 1"), QStringLiteral("ScrollStartWait 500"),
                           QStringLiteral("Speed 2000"), QStringLiteral("ScrollStartWait 500")}));
    EXPECT_EQ(rig.panel.SliderLabel(0), QStringLiteral("2000"));
    EXPECT_EQ(rig.panel.SliderLabel(1), QStringLiteral("500"));
}

TEST(ControlPanelSliders, RangesAreReversedAndRefuseOutsideValues) {
    EXPECT_EQ(ControlPanel::kSliders[0].leftEnd, 2000);
    EXPECT_EQ(ControlPanel::kSliders[0].rightEnd, 1);
    EXPECT_EQ(ControlPanel::kSliders[1].leftEnd, 3000);
    EXPECT_EQ(ControlPanel::kSliders[1].rightEnd, 0);
    PanelRig rig;
    // Each value lies one step outside a limit: 0 and 2001 around 1 to 2000, -1 and 3001 around 0
    // to 3000.
    for (auto [k, v] : {std::pair{0, 0}, {0, 2001}, {1, -1}, {1, 3001}}) {
        SCOPED_TRACE(v);
        EXPECT_THROW(rig.panel.SliderChanged(k, v), RidError);
    }
    // A refusal has to come before anything is sent or stored. All four tries share this rig, so
    // one leak would show here or in the two values below.
    EXPECT_TRUE(rig.log.calls.empty());
    EXPECT_EQ(rig.panel.SliderValue(0), 1);
    EXPECT_EQ(rig.panel.SliderValue(1), 0);
}

TEST(ControlPanelTape, StepTestLooksAtThePositionReached) {
    LoadedRig rig; // at record 3, announcements not loaded yet
    // One flag for each announcement, the first for position 1: reaching 1 or 3 also steps the
    // stop, reaching 2 does not.
    rig.tape.stepFlags = {1, 0, 1};
    rig.tape.LoadTapeData(QString(), QStringLiteral("7"));
    // Position and record are those after the press. The record counts from 1, hence the + 1 on
    // CurrentIndex in the loop.
    struct Press {
        bool next;
        int pos;
        int record;
    };
    // The position moves first, then the flag found there decides, and the direction of the press
    // gives the direction of the step. From record 3: back to position 1 gives 2, next to 2 leaves
    // 2, next to 3 gives 3, next again stays at 3 but gives 4, back to 2 leaves 4, back to 1 gives
    // 3.
    const Press presses[] = {
        {false, 1, 2},                              // back from 0 stays at 1; entry 1 steps back
        {true, 2, 2},  {true, 3, 3},  {true, 3, 4}, // at the end: no move, entry 3 still steps
        {false, 2, 4}, {false, 1, 3},
    };
    for (const auto& p : presses) {
        if (p.next)
            rig.panel.TapeNextPressed();
        else
            rig.panel.TapeBackPressed();
        EXPECT_EQ(rig.tape.pos, p.pos);
        EXPECT_EQ(rig.state.CurrentIndex + 1, p.record);
    }
    rig.panel.TapeStopPressed();
    rig.panel.TapeSetPressed();
    EXPECT_EQ(rig.log.calls.mid(rig.log.calls.size() - 2),
              (QStringList{QStringLiteral("StopTape"), QStringLiteral("ShowTapeAdjust")}));
}

// The load titles the main window at once; speech starts later, when the
// sound module is open, and until then the frame stays off with the caption
// the start is expected to end with; only an engine that then fails changes it.
TEST(ControlPanelTape, LoadTitlesTheMainWindowAndStartTapeSetsTheFrame) {
    // The middle case is the start that disappoints: speech was expected, so the caption first
    // promises it and has to change after StartTape.
    const struct { bool expected, speech; } cases[] = {{true, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const bool speech = c.speech;
        PanelRig rig;
        rig.tape.expected = c.expected;
        rig.tape.speech = speech;
        rig.panel.Load(QStringLiteral("rid860"));
        EXPECT_EQ(rig.log.calls,
                  (QStringList{QStringLiteral("Caption ミルネリオン - 型番:rid860")}));
        EXPECT_FALSE(rig.panel.Enabled().tapeFrame);
        EXPECT_EQ(rig.panel.TapeFrameCaption(),
                  c.expected ? QStringLiteral("音合使用可") : QStringLiteral("音合使用不可"));
        rig.panel.StartTape();
        EXPECT_EQ(rig.log.calls, (QStringList{QStringLiteral("Caption ミルネリオン - 型番:rid860"),
                                              QStringLiteral("InitTape")}));
        EXPECT_EQ(rig.panel.Enabled().tapeFrame, speech);
        // The buttons stay off even with speech available; they wait for a route set that has
        // loaded announcements.
        EXPECT_FALSE(rig.panel.Enabled().tapeButtons);
        EXPECT_EQ(rig.panel.TapeFrameCaption(),
                  speech ? QStringLiteral("音合使用可") : QStringLiteral("音合使用不可"));
    }
}

// The route set's load of the announcements answers; the panel sets its own
// frame from the answer and from whether speech is available.
TEST(ControlPanelTape, RouteSetSetsTheFrameFromTheLoadsAnswer) {
    struct Case {
        TapeLoad load;
        bool speech;
        bool frame;   // afterwards, with the frame on before
        bool buttons; // afterwards, with the buttons off before
    };
    // Among these cases the frame goes off only for the failed load, and the buttons come on only
    // when the load succeeded and speech is available. A load that read nothing changes neither.
    for (const Case c :
         {Case{TapeLoad::Loaded, true, true, true}, Case{TapeLoad::Loaded, false, true, false},
          Case{TapeLoad::Failed, true, false, false}, Case{TapeLoad::NotRead, true, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.load) * 10 + c.speech);
        PanelRig rig;
        rig.tape.speech = true;
        rig.panel.Load(QStringLiteral("rid860"));
        rig.panel.StartTape();
        // An assertion that ends the test, because a frame already off would make the failed
        // load's result mean nothing.
        ASSERT_TRUE(rig.panel.Enabled().tapeFrame);
        // Speech is changed only now, after the start has used it to turn the frame on, so that
        // the route set meets a different answer from the one the start saw.
        rig.tape.speech = c.speech;
        rig.tape.load = c.load;
        writeFareFile(rig.fareDir.path(), QStringLiteral("7"), numberedStops(3));
        press(rig.panel, QStringLiteral("系統 7 区間 1"));
        rig.panel.RouteSet(1);
        rig.settle();
        EXPECT_EQ(rig.log.count(QStringLiteral("LoadTapeData ")), 1);
        EXPECT_EQ(rig.panel.Enabled().tapeFrame, c.frame);
        EXPECT_EQ(rig.panel.Enabled().tapeButtons, c.buttons);
    }
}

// Presses that come while an earlier one waits (the lamp test, a sound played
// out) are kept and run once it is over, in the order they came; none is lost
// and none runs early.
TEST(ControlPanelTrip, InputDuringTheLampTestWaitsAndRunsInOrder) {
    LoadedRig rig;
    rig.panel.RouteSet(1); // route 7 again, from its section 3
    const qint64 pressed = rig.time.nowMs();
    rig.panel.Step(1);
    rig.panel.Step(1);
    rig.panel.KeypadKey(ControlPanel::kKeySectionMode);
    rig.panel.KeypadKey(8);
    rig.panel.SetLateNight(true);
    rig.panel.Step(0);
    EXPECT_TRUE(rig.panel.Busy());
    // One millisecond before the end none of the six inputs may have left a trace: no stop shown,
    // no field changed, no key sounded.
    rig.time.advanceTo(pressed + RouteOps::kLampTestMs - 1);
    EXPECT_TRUE(rig.presenter.shown.empty());
    EXPECT_EQ(rig.panel.SectionField(), QStringLiteral("3"));
    EXPECT_FALSE(rig.state.LateNight);
    EXPECT_EQ(rig.log.count(QStringLiteral("PlaySnd reset.wav")), 0);

    rig.time.advanceTo(pressed + RouteOps::kLampTestMs);
    // The 3 comes from the route set itself, 4 and 5 from the two steps and the last 4 from the
    // step back. The two keypad keys between them account for the two reset sounds.
    EXPECT_EQ(rig.presenter.shown, (std::vector<int>{3, 4, 5, 4}));
    EXPECT_EQ(rig.panel.SectionField(), QStringLiteral("8"));
    EXPECT_TRUE(rig.state.LateNight);
    EXPECT_EQ(rig.log.count(QStringLiteral("PlaySnd reset.wav")), 2);
    EXPECT_FALSE(rig.panel.Busy());
}

TEST(ControlPanelTrip, TheQuitQuestionAskedDuringTheLampTestComesAfterIt) {
    LoadedRig rig;
    rig.panel.RouteSet(1);
    rig.prompter.setNextAnswer(Prompter::Answer::Yes);
    // The answer Yes is already laid out, but the question has not been put yet, so the call can
    // only say no for now.
    EXPECT_FALSE(rig.panel.QueryQuit()) << "the window stays until the question is answered";
    EXPECT_TRUE(rig.prompter.shown.empty());
    rig.settle();
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    EXPECT_EQ(rig.prompter.shown[0].text, ControlPanel::QuitQuestion());
    // The quit then goes through by itself once the answer is there, with no second call of
    // QueryQuit.
    EXPECT_EQ(rig.log.calls.back(), QStringLiteral("EndProgram"));
    // The route set had ended first.
    EXPECT_EQ(rig.presenter.shown, std::vector<int>{3});
}

// Next with a chime played out: the chime, its end, the speech, then the
// step's sound played out and only then the stop. A second press meanwhile
// waits for all of it.
TEST(ControlPanelTrip, AnnouncementChimeThenSpeechThenTheStep) {
    LoadedRig rig;
    rig.tape.stepFlags = {1, 1};
    rig.tape.LoadTapeData(QString(), QStringLiteral("7"));
    // The tape double plays its chime through the rig's sound double, so the chime gets a length
    // and an end in the same simulated time.
    rig.tape.sound = &rig.sound;
    rig.tape.chime = QStringLiteral("chime.wav");
    rig.tape.waitChime = true;
    rig.options.select(OptId::Option6_0);
    rig.options.setText(OptId::txtSelectSound_7, QStringLiteral("step.wav"));
    // One press takes 1200 ms of chime and 300 ms of step sound, 1500 ms together, which all the
    // times below build on.
    rig.sound.lengthMs = {{QStringLiteral("chime.wav"), 1200}, {QStringLiteral("step.wav"), 300}};
    rig.log.calls.clear();

    const qint64 t0 = rig.time.nowMs();
    rig.panel.TapeNextPressed();
    rig.panel.TapeNextPressed();
    // The second press has left nothing in the log yet. The closing 1 marks a sound that is waited
    // for; with waitChime off the same chime is logged with 0.
    EXPECT_EQ(rig.log.calls,
              (QStringList{QStringLiteral("TapeNext"), QStringLiteral("PlaySnd chime.wav S3 1")}));
    rig.time.advanceTo(t0 + 1200);
    EXPECT_EQ(rig.log.calls.mid(2),
              (QStringList{QStringLiteral("ended chime.wav"), QStringLiteral("SpeakTape 1"),
                           QStringLiteral("PlaySnd step.wav S2 1")}));
    EXPECT_TRUE(rig.presenter.shown.empty());
    rig.time.advanceTo(t0 + 1500);
    EXPECT_EQ(rig.presenter.shown, std::vector<int>{4});
    // The second press has begun only now.
    EXPECT_EQ(rig.log.calls.mid(5),
              (QStringList{QStringLiteral("ended step.wav"), QStringLiteral("TapeNext"),
                           QStringLiteral("PlaySnd chime.wav S3 1")}));
    rig.settle();
    EXPECT_EQ(rig.presenter.shown, (std::vector<int>{4, 5}));
    // Two presses of 1500 ms one after the other end at 3000 ms; had they overlapped, the time
    // would be shorter.
    EXPECT_EQ(rig.time.nowMs(), t0 + 2 * 1500);

    // Played while speaking: the speech starts with the chime.
    rig.tape.waitChime = false;
    rig.log.calls.clear();
    // Loading again puts the tape back before its first entry, so the next press speaks entry 1.
    // The load writes to the log itself, hence the clearing after it.
    rig.tape.LoadTapeData(QString(), QStringLiteral("7"));
    rig.log.calls.clear();
    rig.panel.TapeNextPressed();
    // No time is advanced between the press and this check, so the speech has to begin in the same
    // moment as the chime.
    EXPECT_EQ(rig.log.calls.mid(0, 3),
              (QStringList{QStringLiteral("TapeNext"), QStringLiteral("PlaySnd chime.wav S3 0"),
                           QStringLiteral("SpeakTape 1")}));
}

// A route set pressed before the sound side has started plays its sound at
// once and loads its announcements (and the rest) once it has.
TEST(ControlPanelTrip, ARouteSetBeforeTheSoundSideStartsGoesOnOnceItHas) {
    PanelRig rig;
    rig.tape.ready = false;
    writeFareFile(rig.fareDir.path(), QStringLiteral("7"), numberedStops(3));
    press(rig.panel, QStringLiteral("系統 7 区間 1"));
    rig.log.calls.clear();
    rig.panel.RouteSet(1);
    rig.settle();
    EXPECT_EQ(rig.log.calls, QStringList{QStringLiteral("PlaySnd route.wav S1 0")});
    // Settling returns although the route set is unfinished: it waits for the sound side, not for
    // a time, so no advance of the clock can end it.
    EXPECT_TRUE(rig.panel.Busy());
    // Must be set before StartTape, which is what lets the waiting route set go on.
    rig.tape.ready = true;
    rig.panel.StartTape();
    rig.settle();
    EXPECT_EQ(rig.log.count(QStringLiteral("LoadTapeData")), 1);
    EXPECT_EQ(rig.presenter.shown, std::vector<int>{1});
    EXPECT_FALSE(rig.panel.Busy());
}

TEST(ControlPanelOptions, BothWindowsDisabledWhileShownThenTheNameRedrawn) {
    LoadedRig rig;
    rig.panel.DisplayClear(true);
    bool mainEnabled = true, panelEnabled = true;
    // Samples both windows while the options are open; once OpenOptions has returned they are
    // enabled again and the disabling could no longer be seen.
    rig.optionsWindow.whileShown = [&] {
        mainEnabled = rig.mainWindow.enabled;
        panelEnabled = rig.panel.Enabled().panel;
    };
    rig.log.calls.clear();
    rig.panel.OpenOptions();
    EXPECT_FALSE(mainEnabled);
    EXPECT_FALSE(panelEnabled);
    EXPECT_TRUE(rig.mainWindow.enabled);
    EXPECT_TRUE(rig.panel.Enabled().panel);
    // The main window is enabled again before the name is touched, and the name is first emptied
    // and then set to that of record 3, the current stop.
    EXPECT_EQ(rig.log.calls,
              (QStringList{QStringLiteral("MainEnabled 0"), QStringLiteral("OptionsShown"),
                           QStringLiteral("MainEnabled 1"), QStringLiteral("SetChimei "),
                           QStringLiteral("SetChimei 停留所3")}));
    // The cells stay blank: only the name comes back.
    EXPECT_TRUE(rig.presenter.shown.empty());
}

TEST(ControlPanelVersion, TextLinesEndInCrLf) {
    EXPECT_EQ(
        ControlPanel::VersionText(QStringLiteral("rid860"), 2031),
        QStringLiteral("機種：rid860\r\nバージョン：4.0.0  ServiceRelease 1\r\n\r\n"
                       "配布：ミルネ・プロジェクト\r\n"
                       "開発：ミルネ開発チーム  Copyright (C) 2031\r\n\r\n"
                       "停留所名の読み：各バス事業者の公開データ（LICENSE.stop-readings）\r\n"));
    PanelRig rig;
    rig.clock.setDate(QDate(2031, 7, 1));
    QString got;
    bool mainEnabled = true;
    rig.panel.ShowVersion(QStringLiteral("x"), [&](const QString& t) {
        got = t;
        mainEnabled = rig.mainWindow.enabled;
    });
    EXPECT_EQ(got, ControlPanel::VersionText(QStringLiteral("x"), 2031));
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(rig.mainWindow.enabled);
}

TEST(ControlPanelQuit, NoChangesNothingYesRunsTheSequence) {
    PanelRig rig;
    rig.prompter.setNextAnswer(Prompter::Answer::No);
    EXPECT_FALSE(rig.panel.QueryQuit());
    EXPECT_TRUE(rig.log.calls.empty());
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    const auto& q = rig.prompter.shown[0];
    EXPECT_EQ(q.title, QStringLiteral("ミルネの終了確認"));
    EXPECT_EQ(q.text, QStringLiteral("ミルネを終了しますか？"));
    EXPECT_EQ(q.buttons, Prompter::Buttons::YesNo);
    EXPECT_EQ(q.icon, Prompter::Icon::Question);

    rig.prompter.setNextAnswer(Prompter::Answer::Yes);
    // With nothing waiting, the question is asked and answered within the call, so it can return
    // true at once, unlike during a lamp test.
    EXPECT_TRUE(rig.panel.QueryQuit());
    // The settings are saved after the sounds and the tape have been let go, but before the
    // program is ended.
    EXPECT_EQ(rig.log.calls,
              (QStringList{QStringLiteral("SetChimei "), QStringLiteral("CloseSndAll"),
                           QStringLiteral("ReleaseTape"), QStringLiteral("SaveSettings"),
                           QStringLiteral("EndProgram")}));
}

TEST(ControlPanelCtrlData, RoundTripAndRefusals) {
    PanelRig rig;
    CtrlDataInfo first;
    rig.panel.FillCtrlDataInfo(first);
    EXPECT_EQ(first.BackFrame, 1); // the keypad lies behind the list panel
    EXPECT_EQ(first.ScrollSpeed, 1);
    EXPECT_EQ(first.ScrollInterval, 0);

    // The first three values are the panel at the back, the speed and the start wait. Panel 0 at
    // the back puts panel 1 in front.
    CtrlDataInfo stored{0, 150, 2500, 1, 1, 0, 0};
    rig.panel.ApplyCtrlDataInfo(stored);
    EXPECT_EQ(rig.panel.FrontPanel(), 1);
    EXPECT_TRUE(rig.panel.LateNight());
    EXPECT_TRUE(rig.panel.PreviewOpen());
    EXPECT_EQ(rig.panel.PanelWidth(), 600);
    CtrlDataInfo back;
    rig.panel.FillCtrlDataInfo(back);
    EXPECT_EQ(back.BackFrame, 0);
    EXPECT_EQ(back.ScrollSpeed, 150);
    EXPECT_EQ(back.ScrollInterval, 2500);
    EXPECT_EQ(back.LateNight, 1);
    EXPECT_EQ(back.PreviewOpen, 1);

    // A file of zeros: the speed slider cannot take 0 and the load stops there.
    PanelRig zero;
    EXPECT_THROW(zero.panel.ApplyCtrlDataInfo(CtrlDataInfo{0, 0, 0, 0, 0, 0, 0}), RidError);
    // A back panel of 0 would have brought panel 1 to the front, as above. That panel 0 is still
    // there shows that the speed is refused before the panels are rearranged.
    EXPECT_EQ(zero.panel.FrontPanel(), 0);
    // The speed is valid here, so the refusal comes from 5, which is neither of the two panels.
    EXPECT_THROW(zero.panel.ApplyCtrlDataInfo(CtrlDataInfo{5, 1, 0, 0, 0, 0, 0}), RidError);
}

TEST(ControlPanelEntryPanels, DoubleClickSendsThatPanelBack) {
    PanelRig rig;
    EXPECT_EQ(rig.panel.FrontPanel(), 0);
    // The panel clicked is the one in front, and sending it back brings the other forward, so
    // FrontPanel and BackFrame change together and never name the same panel here.
    rig.panel.PanelDoubleClick(0);
    EXPECT_EQ(rig.panel.FrontPanel(), 1);
    EXPECT_EQ(rig.panel.BackFrame(), 0);
    rig.panel.PanelDoubleClick(1);
    EXPECT_EQ(rig.panel.FrontPanel(), 0);
}

} // namespace
