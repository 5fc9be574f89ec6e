// The trip's sequencer on a simulated clock: what a press waits for and when
// the rest of it runs.
#include "fare/Sequencer.h"
#include "fare/SimulatedClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Presses go to a sequencer on a simulated clock, and the tests compare a time-stamped log of what
// happened. note() logs a press when it is made, while jobs built by mark() log themselves when
// they run, so the log shows how long a job was held back. Time moves only when a test drives the
// clock, which makes the stamps exact.
struct Trip : ::testing::Test, TripLog {
    SimulatedClock clock;
    std::vector<std::string> log; // "what@ms"
    Sequencer seq{clock, this};
    void note(const TripEvent& e) override {
        if (e.kind == TripEvent::Kind::Pressed)
            log.push_back("pressed " + e.text.toStdString() + "@" + std::to_string(e.atMs));
    }
    Sequencer::Job mark(const std::string& what) {
        // The clock is read when the job runs, not when mark() is called.
        return [this, what] { log.push_back(what + "@" + std::to_string(clock.nowMs())); };
    }
};

} // namespace

TEST_F(Trip, APauseAfterASoundRunsFromTheSoundsEnd) {
    // Play 5 ends at 400 and the pause is 250, so the rest runs at 650; had the end of play 4
    // counted, it would run at 550.
    seq.press(QStringLiteral("a"), 0, [this] { seq.afterSound({5, 1000, 250}, mark("rest")); });
    clock.schedule(300, [this] { seq.soundEnded(4); }); // another play's end: not this one's
    clock.schedule(400, [this] { seq.soundEnded(5); });
    clock.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"pressed a@0", "rest@650"}));
}

TEST_F(Trip, NewsThatComesWhileAPressRunsWaitsForItToReturn) {
    // As when a modal window inside a press lets the event loop turn.
    seq.press(QStringLiteral("a"), 0, [this] {
        seq.afterSound({7, 1000, 0}, mark("rest of a"));
        seq.soundEnded(7);
        log.push_back("a returns");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"pressed a@0", "a returns", "rest of a@0"}));
}

TEST_F(Trip, APressMadeByARunningPressRunsAtOnceOthersWaitTheirTurn) {
    seq.press(QStringLiteral("a"), 0, [this] {
        seq.press(QStringLiteral("inner"), 0, mark("inner"));
        seq.after(100, mark("rest of a"));
    });
    // Logged as pressed at 0, but its job waits until the rest of a has run at 100.
    seq.press(QStringLiteral("b"), 0, mark("b"));
    clock.advanceTo(99);
    EXPECT_TRUE(seq.busy());
    clock.advanceTo(100);
    EXPECT_EQ(log, (std::vector<std::string>{"pressed a@0", "pressed inner@0", "inner@0",
                                             "pressed b@0", "rest of a@100", "b@100"}));
    EXPECT_FALSE(seq.busy());
}

TEST_F(Trip, WaitingForTheSoundSideHoldsOnlyUntilItHasStarted) {
    seq.press(QStringLiteral("a"), 0, [this] { seq.afterReady(mark("rest of a")); });
    // No timer ends this wait: the clock runs dry with the press still open, until ready() is
    // called.
    clock.runUntilIdle();
    EXPECT_TRUE(seq.busy());
    clock.advanceTo(40);
    seq.ready();
    seq.press(QStringLiteral("b"), 0, [this] { seq.afterReady(mark("b, ready")); });
    EXPECT_EQ(log, (std::vector<std::string>{"pressed a@0", "rest of a@40", "pressed b@40",
                                             "b, ready@40"}));
}

TEST(Sequencer, GoneWithAPressWaitingItLeavesNothingOnTheClock) {
    SimulatedClock clock;
    {
        Sequencer seq(clock);
        seq.press(QStringLiteral("a"), 0, [&] { seq.after(3000, [] { FAIL() << "ran"; }); });
    }
    // A timer left behind would still be due at 3000, after its sequencer is gone.
    EXPECT_FALSE(clock.nextDue().has_value());
    EXPECT_TRUE(clock.runUntilIdle());
}
