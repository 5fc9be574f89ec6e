/*
 * Checks setting a route and stepping through its stops, from the entered texts to the calls on
 * the ports. One recorder plays six ports and writes a single log, so tests compare the order of
 * calls across them. Route files are written to a temporary folder, and RouteOps loads them into
 * the table and updates the route state. Waits run on a simulated clock: RouteSet and Step may
 * return with work still pending, which happens once the test advances the clock or runs it until
 * idle. Failures are expected as messages in the same log.
 */
#include "fare/RouteOps.h"
#include "fare/RouteSetUp.h"
#include "fare/SimulatedClock.h"
#include "settings/OptionValues.h"
#include "support/FakeClock.h"
#include "support/FareFile.h"
#include "support/RecordingPrompter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Converts to UTF-8, which lets Japanese texts be compared with the plain literals in the expected
// logs.
std::string s(const QString& q) {
    return q.toStdString();
}

// Every port writes into one log, so that the order across them shows.
struct Recorder : SoundPort,
                  TapePort,
                  StopNamePort,
                  FareCellsPort,
                  ControlPanelPort,
                  PresenterPort {
    Log log;
    // Pointers to the fixture's live objects: entries made through them show the state at the
    // moment of a call, which is how the tests see what had been updated by then.
    const RouteState* state = nullptr;
    const StopTable* table = nullptr;
    // The prefix mode a route set must put back; 2 is distinct from the 0 used while the name is
    // being changed.
    int mode = 2;
    bool failChimei = false;
    bool failDispData = false;
    // A file with a length here plays that long on `clock`, and its end is
    // told to `ends` (but for those in `silentEnd`, whose end never comes).
    std::map<QString, int> soundMs;
    std::vector<QString> silentEnd;
    TripClock* clock = nullptr;
    SoundEnds* ends = nullptr;
    quint64 plays = 0;

    // A file without an entry in soundMs returns an empty play, so even a call with wait does not
    // hold the sequence. With an entry, the result carries an id and a bound of the length plus
    // 500 ms, after which a waiter goes on without being told of the end.
    SoundPlay PlaySnd(const QString& file, const QString& key, bool wait) override {
        log.push_back("PlaySnd " + s(file) + " " + s(key) + (wait ? " wait" : " nowait"));
        const auto length = soundMs.find(file);
        if (length == soundMs.end())
            return {};
        // Counted up before use, so real plays have ids from 1 and 0 is left for the empty play.
        const quint64 id = ++plays;
        if (std::find(silentEnd.begin(), silentEnd.end(), file) == silentEnd.end())
            clock->schedule(clock->nowMs() + length->second, [this, id, file] {
                // Logged before soundEnded is called, because that call can run the waiting step
                // at once; the other way round, "DispData" would come before "ended".
                log.push_back("ended " + s(file));
                ends->soundEnded(id);
            });
        return {id, length->second + 500, 0};
    }
    TapeLoad LoadTapeData(const QString& folder, const QString& route) override {
        // The fare data is read after the announcements: the table is still the old one here.
        log.push_back("LoadTapeData " + s(folder) + " " + s(route) + " [" + s((*table)[1].Name) +
                      "]");
        // Failing here shows that missing announcements do not stop a route set: the fare data is
        // still loaded afterwards.
        return TapeLoad::Failed;
    }
    void RouteStops(const QStringList& names) override {
        // QStringList::value gives an empty string for an index out of range, so an empty list
        // logs "RouteStops 0" with blank names.
        log.push_back("RouteStops " + std::to_string(names.size()) + " [" + s(names.value(0)) +
                      " .. " + s(names.value(names.size() - 1)) + "]");
    }
    // The panel hears the load's answer at once, before anything else runs.
    void TapeLoaded(TapeLoad result) override {
        log.push_back("TapeLoaded " + std::to_string(static_cast<int>(result)));
    }
    int TsugiwaMode() const override {
        // The port's method is const, yet the read itself has to be logged. The count and index in
        // the entry show that the load had already updated the state.
        const_cast<Recorder*>(this)->log.push_back("TsugiwaMode [count " +
                                                   std::to_string(state->RecordCount) + " index " +
                                                   std::to_string(state->CurrentIndex) + "]");
        return mode;
    }
    void setTsugiwaMode(int m) override {
        mode = m;
        // The date in brackets tells the mode changes before the lamp test, which carry the old
        // date, from the one after it, which carries the new date.
        log.push_back("setTsugiwaMode " + std::to_string(m) + " [" + s(state->TicketDate) + "]");
    }
    void SetChimei(const QString& text) override {
        // The entry is written before the possible throw, so a failed call still appears in the
        // log.
        log.push_back("SetChimei " + s(text) + " [mode " + std::to_string(mode) + "]");
        if (failChimei)
            throw RidError(QStringLiteral("表示器が応答しません"));
    }
    void ResetDegit(int cell, bool lampTest) override {
        log.push_back("ResetDegit " + std::to_string(cell) + (lampTest ? " lamp" : ""));
    }
    void setValue(int cell, const QString& value) override {
        log.push_back("setValue " + std::to_string(cell) + " " + s(value));
    }
    void EnableStepping() override {
        log.push_back("EnableStepping [" + s(state->TicketDate) + "]");
    }
    void DispData(int stop) override {
        log.push_back("DispData " + std::to_string(stop));
        if (failDispData)
            throw std::runtime_error("DispData broke");
    }
};

// Messages go into the same log as the ports, and are kept for their details.
struct LoggingPrompter : RecordingPrompter {
    Log* log = nullptr;
    Answer ask(const QString& title, const QString& text, Buttons b, Icon i) override {
        // Logged before the base class answers, which puts the message in its place among the port
        // calls.
        log->push_back("message " + s(text));
        return RecordingPrompter::ask(title, text, b, i);
    }
};

class RouteOpsTest : public ::testing::Test {
protected:
    // The recorder's pointers can be set to members declared after it, because the constructor
    // body runs when all members already exist.
    RouteOpsTest() {
        rec.state = &state;
        rec.table = table.get();
        rec.clock = &time;
        rec.ends = &trip;
        prompter.log = &rec.log;
        options.setText(OptId::Text2_0, dir.path()); // no final "/": the route set adds it
        options.setText(OptId::Text2_1, QStringLiteral("tape"));
        options.setText(OptId::txtSelectSound_0, QStringLiteral("set.wav"));
        for (auto [id, name] : {std::pair{OptId::txtSelectSound_7, "step.wav"},
                                {OptId::txtSelectSound_8, "one.wav"},
                                {OptId::txtSelectSound_9, "two.wav"},
                                {OptId::txtSelectSound_10, "three.wav"}})
            options.setText(id, QString::fromLatin1(name));
        // Differs from the options' date of 1 April, so a ticket date of 04-07-2026 can only have
        // come from the clock.
        clock.setDate(QDate(2026, 4, 7));
    }

    void writeRoute(const QString& number, const std::vector<fixture::Record>& records) {
        ASSERT_TRUE(fixture::writeFile(dir.filePath(number + ".hy3"), fixture::fareBytes(records)));
    }
    // Sets a route, lets its lamp test end, and forgets what it logged.
    void setRoute(const QString& route, const QString& section) {
        // A fatal assertion in a helper returns from the helper alone, not from the test; the log
        // is then left uncleared and the test goes on.
        routeSet(route, section);
        ASSERT_TRUE(prompter.shown.empty()) << s(prompter.shown.back().text);
        rec.log.clear();
    }
    void routeSet(const QString& route, const QString& section) {
        ops.RouteSet(route, section);
        // Runs everything still scheduled, the lamp test included, in simulated time, so no real
        // seconds pass.
        time.runUntilIdle();
    }
    // Index 1 steps forward and 0 steps back. The clock runs idle after each step so that a sound
    // being waited for ends before the next step starts. The result covers all the steps together.
    Log steps(int index, int times) {
        rec.log.clear();
        for (int i = 0; i < times; ++i) {
            ops.Step(index);
            time.runUntilIdle();
        }
        return rec.log;
    }

    QTemporaryDir dir;
    std::unique_ptr<StopTable> table = std::make_unique<StopTable>();
    RouteState state;
    OptionValues options{QDate(2026, 4, 1)};
    Recorder rec;
    LoggingPrompter prompter;
    FakeClock clock;
    SimulatedClock time;
    Sequencer trip{time};
    // The six rec arguments are the same object seen through six port types. Declared last because
    // it is built from the members above.
    RouteOps ops{*table, state, options, {rec, rec, rec, rec, rec, rec, trip, prompter, clock}};
};

TEST_F(RouteOpsTest, RouteSetRunsItsStepsInOrder) {
    writeRoute("7", fixture::route(3));
    writeRoute("12", fixture::route(10));
    // A first route set on an earlier date leaves an old table and an old ticket date behind, so
    // the log can show exactly when each is replaced.
    clock.setDate(QDate(2026, 4, 1));
    setRoute("7", "1");
    clock.setDate(QDate(2026, 4, 7));

    const qint64 start = time.nowMs();
    // Calls RouteSet directly and not through routeSet, which would run the lamp test to its end
    // and hide what happens before it.
    ops.RouteSet(QStringLiteral("00012"), QStringLiteral("005"));

    // The index 4 is section "005" counted from 0. The mode is read, set to 0 for the
    // route-selection text and then put back, all before the lamp test lights the cells.
    Log want = {
        "PlaySnd set.wav S1 nowait",
        "LoadTapeData tape/ 12 [Stop 1]",
        "TapeLoaded 1",
        "RouteStops 10 [Stop 1 .. Stop 10]",
        "TsugiwaMode [count 10 index 4]",
        "setTsugiwaMode 0 [04-01-2026]",
        "SetChimei 系統選別中 [mode 0]",
        "setTsugiwaMode 2 [04-01-2026]",
    };
    for (int i = 1; i <= 40; ++i)
        want.push_back("ResetDegit " + std::to_string(i) + " lamp");
    // The lamp test lasts its three seconds on the trip's clock, not a
    // moment less; the route set has returned meanwhile.
    EXPECT_EQ(rec.log, want);
    // One millisecond short of the end nothing may have changed; the next advance must trigger all
    // the remaining steps.
    time.advanceTo(start + RouteOps::kLampTestMs - 1);
    EXPECT_EQ(rec.log, want);
    time.advanceTo(start + RouteOps::kLampTestMs);
    for (int i = 1; i <= 40; ++i)
        want.push_back("setValue " + std::to_string(i) + " 0");
    // The new date is stored between these two calls: stepping is enabled with the old date still
    // in the state, and the mode is then set under the new one.
    want.push_back("EnableStepping [04-01-2026]");
    want.push_back("setTsugiwaMode 2 [04-07-2026]");
    want.push_back("DispData 5");
    EXPECT_EQ(rec.log, want);

    EXPECT_EQ(state.RouteText, "00012");
    EXPECT_EQ(state.Section, 5);
    EXPECT_EQ(state.RecordCount, 10);
    EXPECT_EQ(state.CurrentIndex, 4);
    EXPECT_EQ(state.TicketDate, "04-07-2026");
    // The earlier route had three records, so a tenth stop proves the table was replaced.
    EXPECT_EQ((*table)[10].Name, "Stop 10");
    EXPECT_TRUE(prompter.shown.empty());
}

// Each case starts from route 7 at section 3 and then fails in another way: no file, a count of 0,
// a section too high, and a count of 5 over data for two records. A section equal to the count is
// refused too, as 2 of 2 shows, so the last record can be reached by stepping but not entered.
TEST_F(RouteOpsTest, FailedRouteSetsShowTheirMessageAndKeepTheOldRoute) {
    writeRoute("7", fixture::route(10));
    writeRoute("2", fixture::route(2));
    ASSERT_TRUE(fixture::writeFile(dir.filePath("3.hy3"), fixture::fareBytes(0, {})));
    ASSERT_TRUE(
        fixture::writeFile(dir.filePath("4.hy3"), fixture::fareBytes(5, fixture::route(2))));
    const struct {
        const char* route;
        const char* section;
        const char* message; // null: the description of the failure
    } cases[] = {
        {"99", "1", "指定した系統のデータがありません..."},
        {"3", "1", "指定した系統はデータの数が0(未登録)の可能性があります..."},
        {"2", "2",
         "指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい."},
        {"2", "999",
         "指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい."},
        {"4", "1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.route) + "/" + c.section);
        prompter.shown.clear();
        setRoute("7", "3");
        // A copy, so the fields that must survive the failure can be compared with their values
        // before it.
        const RouteState good = state;

        routeSet(QString::fromLatin1(c.route), QString::fromLatin1(c.section));

        ASSERT_EQ(prompter.shown.size(), 1u);
        const auto& m = prompter.shown[0];
        EXPECT_EQ(m.title, QString::fromUtf8("ミルネRid4"));
        EXPECT_EQ(m.buttons, Prompter::Buttons::Ok);
        EXPECT_EQ(m.icon, Prompter::Icon::None);
        if (c.message)
            EXPECT_EQ(m.text, QString::fromUtf8(c.message));
        else
            EXPECT_TRUE(m.text.contains("4.hy3")) << s(m.text);
        // The sound and the announcements ran; nothing after the load did.
        EXPECT_EQ(rec.log, (Log{"PlaySnd set.wav S1 nowait",
                                "LoadTapeData tape/ " + std::string(c.route) + " [Stop 1]",
                                "TapeLoaded 1", "message " + s(m.text)}));
        // Route text and section follow the entry; the stepping state does not.
        EXPECT_EQ(state.RouteText, c.route);
        // Section 999 is capped at 300 before it is checked against the count, so the state keeps
        // 300 although the route set fails.
        EXPECT_EQ(state.Section, QString(c.section) == "999" ? 300 : std::atoi(c.section));
        EXPECT_EQ(state.RecordCount, good.RecordCount);
        EXPECT_EQ(state.CurrentIndex, good.CurrentIndex);
        EXPECT_EQ(state.TicketDate, good.TicketDate);
        EXPECT_EQ((*table)[10].Name, "Stop 10");
    }
    // The old route still steps to its last record and no further.
    Log want;
    // From section 3, twelve steps give seven stops, 4 to 10; the other five come after the last
    // record and must log nothing.
    for (int stop = 4; stop <= 10; ++stop) {
        want.push_back("PlaySnd step.wav S2 nowait");
        want.push_back("DispData " + std::to_string(stop));
    }
    EXPECT_EQ(steps(1, 12), want);
}

TEST_F(RouteOpsTest, StepsStopAtBothEndsWithoutSoundOrRedraw) {
    writeRoute("5", fixture::route(10));
    setRoute("5", "3");
    Log fwd = steps(1, 10);
    ASSERT_EQ(fwd.size(), 14u); // 3 -> 10: seven steps of sound and redraw
    EXPECT_EQ(fwd.back(), "DispData 10");
    // CurrentIndex counts from 0, so its range on ten records is 0 to 9, and a step past either
    // end leaves it unchanged.
    EXPECT_EQ(state.CurrentIndex, 9);
    EXPECT_TRUE(steps(1, 1).empty());

    Log back = steps(0, 12);
    ASSERT_EQ(back.size(), 18u); // 10 -> 1
    EXPECT_EQ(back.back(), "DispData 1");
    EXPECT_EQ(state.CurrentIndex, 0);
    EXPECT_TRUE(steps(0, 1).empty());
}

// With no records loaded both directions must do nothing at all; messages go to the same log, so
// an empty log rules those out too.
TEST_F(RouteOpsTest, NoStepBeforeTheFirstRouteSet) {
    EXPECT_TRUE(steps(1, 1).empty());
    EXPECT_TRUE(steps(0, 1).empty());
}

TEST_F(RouteOpsTest, StepSoundByOptionsAndSoundColumn) {
    auto r = fixture::route(8);
    // Element k belongs to stop k + 1. Values 1 to 3 choose txtSelectSound_8 to _10, and the
    // others listed, 0, 4 and -1, must stay silent.
    const qint16 col45[] = {0, 1, 2, 3, 4, 0, -1, 2};
    for (int k = 0; k < 8; ++k)
        r[size_t(k)].columns[45] = col45[k];
    writeRoute("9", r);
    setRoute("9", "1");

    // First start: always txtSelectSound(7), not waiting.
    EXPECT_EQ(steps(1, 1), (Log{"PlaySnd step.wav S2 nowait", "DispData 2"}));
    // Option6_0 makes the call ask for the sound to be played out, and Option6_1 further down
    // turns that off again.
    options.select(OptId::Option6_0);
    EXPECT_EQ(steps(1, 1), (Log{"PlaySnd step.wav S2 wait", "DispData 3"}));

    options.select(OptId::Option2_1);
    options.setNumber(OptId::Combo1, 44); // column 45
    // The column is read at the stop being entered, not the one being left: going back from 3 to 2
    // finds 1 at stop 2 and plays one.wav, whereas stop 3 holds 2.
    EXPECT_EQ(steps(0, 1), (Log{"PlaySnd one.wav S2 wait", "DispData 2"}));
    options.select(OptId::Option6_1);
    const std::vector<Log> forward = {
        {"PlaySnd two.wav S2 nowait", "DispData 3"},
        {"PlaySnd three.wav S2 nowait", "DispData 4"},
        {"DispData 5"}, // 4: no sound
        {"DispData 6"}, // 0
        {"DispData 7"}, // -1
        {"PlaySnd two.wav S2 nowait", "DispData 8"},
    };
    for (size_t i = 0; i < forward.size(); ++i)
        EXPECT_EQ(steps(1, 1), forward[i]) << "step " << i;

    // The column follows Combo1; a list without selection plays nothing.
    options.setNumber(OptId::Combo1, 0); // column 1 holds 7001 at stop 7
    EXPECT_EQ(steps(0, 1), (Log{"DispData 7"}));
    options.setNumber(OptId::Combo1, -1);
    EXPECT_EQ(steps(0, 1), (Log{"DispData 6"}));
}

TEST_F(RouteOpsTest, AStepSoundPlayedOutEndsBeforeTheStopIsShown) {
    writeRoute("9", fixture::route(5));
    setRoute("9", "1");
    // Gives the sound a length, so waiting for it takes simulated time; without an entry here a
    // waiting step would finish at once.
    rec.soundMs[QStringLiteral("step.wav")] = 700;

    // Played while the fares change: the stop is shown at once.
    ops.Step(1);
    EXPECT_EQ(rec.log, (Log{"PlaySnd step.wav S2 nowait", "DispData 2"}));
    // Lets the first sound end, so that its "ended" entry falls before the log is cleared.
    time.runUntilIdle();

    // Played out first: the stop waits for the sound's end, to the millisecond.
    options.select(OptId::Option6_0);
    rec.log.clear();
    const qint64 pressed = time.nowMs();
    ops.Step(1);
    EXPECT_EQ(rec.log, (Log{"PlaySnd step.wav S2 wait"}));
    // The sequencer counts as busy while the stop is held back, and is free again once the stop
    // has been shown.
    EXPECT_TRUE(trip.busy());
    time.advanceTo(pressed + 699);
    EXPECT_EQ(rec.log.size(), 1u);
    time.advanceTo(pressed + 700);
    EXPECT_EQ(rec.log, (Log{"PlaySnd step.wav S2 wait", "ended step.wav", "DispData 3"}));
    EXPECT_FALSE(trip.busy());

    // A sound whose end is never told holds the stop no longer than its bound.
    rec.silentEnd.push_back(QStringLiteral("step.wav"));
    rec.log.clear();
    const qint64 again = time.nowMs();
    ops.Step(1);
    // The bound is 700 + 500 = 1200 ms: at 1199 the stop is still held, and at 1200 it is shown.
    time.advanceTo(again + 700 + 499);
    EXPECT_EQ(rec.log, (Log{"PlaySnd step.wav S2 wait"}));
    time.advanceTo(again + 700 + 500);
    EXPECT_EQ(rec.log.back(), "DispData 4");
    // Running into the bound is normal operation and must not raise a message.
    EXPECT_TRUE(prompter.shown.empty());
}

// Setting a route stores the clock's date for both Option4_0 and Option4_1, while Option4_2 copies
// Label10 without reformatting it.
TEST_F(RouteOpsTest, TicketDateFollowsTheDateChoice) {
    writeRoute("1", fixture::route(2));
    options.setText(OptId::Label10, QStringLiteral("2030/12/24"));
    const struct {
        OptId choice;
        const char* date;
    } cases[] = {{OptId::Option4_0, "04-07-2026"},
                 {OptId::Option4_1, "04-07-2026"},
                 {OptId::Option4_2, "2030/12/24"}};
    for (const auto& c : cases) {
        options.select(c.choice);
        // Cleared so that a date left by the previous case cannot pass for a new one.
        state.TicketDate.clear();
        setRoute("1", "1");
        EXPECT_EQ(state.TicketDate, c.date);
    }
}

TEST_F(RouteOpsTest, EntryTextsBecomeRouteSectionAndFile) {
    writeRoute("12", fixture::route(10));
    setRoute("12", "");
    EXPECT_EQ(state.Section, 1);
    EXPECT_EQ(state.CurrentIndex, 0);

    rec.log.clear();
    routeSet("00012", "005");
    EXPECT_EQ(rec.log.back(), "DispData 5");

    // 301 records are needed because the section must stay below the record count: the capped
    // section 300 would be refused on a file of 300.
    auto full = fixture::route(301);
    writeRoute("3", full);
    rec.log.clear();
    routeSet("3", "999");
    EXPECT_EQ(state.Section, 300);
    EXPECT_EQ(rec.log.back(), "DispData 300");

    writeRoute("0", fixture::route(2));
    rec.log.clear();
    // An empty route becomes "0" and opens 0.hy3, and an empty section becomes 1, so an empty
    // entry still sets a route when that file exists.
    routeSet("", "");
    EXPECT_EQ(rec.log[1], "LoadTapeData tape/ 0 [Stop 1]");
    EXPECT_EQ(rec.log.back(), "DispData 1");
    EXPECT_TRUE(prompter.shown.empty());

    // Sections are limited to 1 to 300: empty and all-zero texts give 1, and 301 gives 300.
    const struct {
        const char* text;
        int section;
    } sections[] = {{"", 1},    {"0", 1},     {"000", 1},   {"1", 1},
                    {"005", 5}, {"300", 300}, {"301", 300}, {"999", 300}};
    for (const auto& c : sections)
        EXPECT_EQ(RouteOps::SectionFromText(c.text), c.section) << c.text;
    // Leading zeros are dropped for the file name, but at least one digit remains: "" and "0" both
    // give "0".
    const struct {
        const char *text, *number;
    } routes[] = {{"", "0"}, {"0", "0"}, {"00012", "12"}, {"12", "12"}, {"99999", "99999"}};
    for (const auto& c : routes)
        EXPECT_EQ(RouteOps::RouteNumberText(c.text), c.number) << c.text;
}

TEST_F(RouteOpsTest, FailuresAfterTheLoadAreShownAndRestoreThePrefixMode) {
    writeRoute("1", fixture::route(3));
    // SetChimei throws while the mode is still 0, so the check for 2 below proves that the mode is
    // restored on the failure path as well.
    rec.failChimei = true;
    routeSet("1", "1");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, QString::fromUtf8("表示器が応答しません"));
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::None);
    EXPECT_EQ(rec.mode, 2);
    EXPECT_EQ(state.RecordCount, 3); // the load itself succeeded

    rec.failChimei = false;
    // DispData runs only after the lamp test, when RouteSet has long returned, so this exception
    // arises in a scheduled action and must still end as a message.
    rec.failDispData = true;
    prompter.shown.clear();
    routeSet("1", "1");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "DispData broke");

    prompter.shown.clear();
    // Stop 2 of 3 exists, so the step really reaches DispData; its exception must become a message
    // and not leave Step or the clock.
    EXPECT_NO_THROW(steps(1, 1));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "DispData broke");
}

// The tools put a route on the display by the same set-up: what they leave
// must be what the route set leaves, and the driver's choices must survive it.
TEST(RouteSetUp, LeavesTheRouteAtItsSectionAndKeepsThePanelsChoices) {
    // Every field starts with a value unlike the expected one, except LateNight and Company, which
    // must be carried over. An index of 29 would lie outside the new route's ten records if it
    // were left in place.
    RouteState before;
    before.RouteText = QStringLiteral("7");
    before.RecordCount = 30;
    before.CurrentIndex = 29;
    before.TicketDate = QStringLiteral("01-01-2020");
    before.LateNight = true;
    before.Company = 2;
    const RouteState after =
        RouteSetState(before, QStringLiteral("00012"), 5, 10, QStringLiteral("04-07-2026"));
    EXPECT_EQ(after.RouteText, "00012");
    EXPECT_EQ(after.Section, 5);
    EXPECT_EQ(after.RecordCount, 10);
    EXPECT_EQ(after.CurrentIndex, 4);
    // currentStop counts from 1, one more than CurrentIndex.
    EXPECT_EQ(after.currentStop(), 5);
    EXPECT_EQ(after.TicketDate, "04-07-2026");
    EXPECT_TRUE(after.LateNight);
    EXPECT_EQ(after.Company, 2);
}

} // namespace
