// Routes imported from open data, set on the real main window's cells and
// stepped through stop by stop: under each ticket number the digits show what
// a rider who boarded at a stop that issued it pays by the feed's rules.
#include "FeedReference.h"
#include "support/ToolRun.h"

#include "display/DegitReader.h"
#include "display/Form1.h"
#include "fare/FarePresentation.h"
#include "fare/RouteOps.h"
#include "fare/SimulatedClock.h"
#include "settings/OptionValues.h"
#include "support/PortDoubles.h"
#include "support/RecordingPrompter.h"
#include "support/RouteDoubles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets route `route` of `folder` and steps through every stop, checking all
// 40 cells at each against the feed.
void expectEveryStopShowsTheFeedsFares(const QString& folder, const QString& route,
                                       const reference::Feed& feed, int expectedTickets) {
    StopTable table;
    RouteState state;
    OptionValues options(QDate(2026, 4, 1));
    options.setText(OptId::Text2_0, folder);
    Form1 form;
    DisplayStateWriter& cells = form.display();
    ClearFareCells(cells);
    SilentSoundAndTape silent;
    StopNameList stopName;
    NoTicketPreview preview;
    QuietPanel panel;
    RecordingPrompter prompter;
    SystemClock clock;
    SimulatedClock time;
    Sequencer trip(time);
    FarePresentation presentation(table, state, options, {cells, stopName, preview, clock});
    RouteOps ops(table, state, options,
                 {silent, silent, stopName, cells, panel, presentation, trip, prompter, clock});

    ops.RouteSet(route, QStringLiteral("1"));
    time.runUntilIdle();
    ASSERT_TRUE(prompter.shown.empty());
    const size_t n = feed.stopIds.size();
    std::vector<int> ticketOf; // of the stops passed, as the file gives them
    for (size_t k = 0; k < n; ++k) {
        SCOPED_TRACE("stop " + std::to_string(k + 1));
        if (k > 0)
            ops.Step(1);
        ticketOf.push_back(table[static_cast<int>(k + 1)].TicketNumber);
        for (int t = 1; t <= 40; ++t) {
            long fare = 0;
            for (size_t i = 0; i < k; ++i)
                if (ticketOf[i] == t)
                    fare = feed.fare(i, k);
            const QString expected =
                fare > 0 ? QString::number(fare).rightJustified(4) : QStringLiteral("    ");
            EXPECT_EQ(readDigits(form.Degit(t)), expected) << "cell " << t;
        }
    }
    EXPECT_EQ(ticketOf.back(), expectedTickets);
}

TEST(RouteFromOpenData, ZoneTicketsShowTheFeedsFaresAtEveryStop) {
    QTemporaryDir dir;
    const QString feed = QStringLiteral(GTFS_DATA "/zones");
    const ToolRun run = hy3tool({"import-gtfs", feed, "--route", "R1", "--direction", "1",
                                 "--short-names", "-o", dir.filePath("31.hy3")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    expectEveryStopShowsTheFeedsFares(dir.path(), QStringLiteral("31"), reference::feed(feed, "T2"),
                                      7);
}

TEST(RouteFromOpenData, DemoRouteShowsItsFeedsFaresAtEveryStop) {
    expectEveryStopShowsTheFeedsFares(QStringLiteral(DEMO_BUILT), QStringLiteral("7"),
                                      reference::feed(QStringLiteral(DEMO_SRC "/gtfs"), "R7-0800"),
                                      5);
}

} // namespace
