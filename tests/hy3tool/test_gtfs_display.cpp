// The demo route imported from open data, set on the real main window's cells:
// the fares the feed gives are what the digits show.
#include "app/Form1Ports.h"
#include "companion/Prompter.h"
#include "display/DegitReader.h"
#include "display/Form1.h"
#include "fare/FarePresentation.h"
#include "fare/RouteOps.h"
#include "settings/OptionValues.h"
#include "support/RouteDoubles.h"

#include <gtest/gtest.h>

namespace {

struct NoPause : EventPump {
    void processEvents() override {}
    void pause(int) override {}
};

TEST(DemoRouteFromOpenData, ShowsTheFeedsFaresAtAStop) {
    StopTable table;
    RouteState state;
    OptionValues options(QDate(2026, 4, 1));
    options.setText(OptId::Text2_0, QStringLiteral(DEMO_BUILT));
    Form1 form;
    Form1Cells cells(form);
    ClearFareCells(cells);
    SilentSoundAndTape silent;
    StopNameList stopName;
    NoTicketPreview preview;
    QuietPanel panel;
    NoPause pump;
    RecordingPrompter prompter;
    SystemClock clock;
    FarePresentation presentation(table, state, options, {cells, stopName, preview, pump, clock});
    RouteOps ops(table, state, options,
                 {silent, silent, stopName, cells, panel, presentation, pump, prompter, clock});

    ops.RouteSet(QStringLiteral("7"), QStringLiteral("1"));
    ASSERT_TRUE(prompter.shown.empty());
    for (int i = 0; i < 4; ++i)
        ops.Step(1);
    // Stop 5, 鷹巣台 in zone Z3: from zones Z1, Z2 and Z3 the feed asks 260, 220 and 180 yen.
    EXPECT_EQ(stopName.names.last(), QStringLiteral("鷹巣台"));
    const QStringList expected{" 260", " 260", " 220", " 220", "    ", "    "};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(readDigits(*form.Degit(i)), expected[i - 1]) << "cell " << i;
}

} // namespace
