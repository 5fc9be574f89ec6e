// The route set of the control panel, driven here without it: the real main
// window's cells light for the lamp test, go back to zero and show the first
// stop of the section.
#include "DegitReader.h"
#include "display/Form1.h"
#include "fare/FarePresentation.h"
#include "fare/RouteOps.h"
#include "fare/SimulatedClock.h"
#include "settings/OptionValues.h"
#include "support/FakeClock.h"
#include "support/FareFile.h"
#include "support/PortDoubles.h"
#include "support/RecordingPrompter.h"
#include "support/RouteDoubles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A fare file of `records` stops; stop k, column i holds 10·k + i, except
// that column 2 of stop 1 holds 0.
void writeFareFile(const QString& path, int records) {
    std::vector<fixture::Record> stops;
    for (int k = 1; k <= records; ++k) {
        fixture::Record r;
        r.name = QByteArray("STOP") + QByteArray::number(k);
        r.ticket = static_cast<qint16>(k);
        for (int i = 1; i <= 150; ++i)
            r.columns[static_cast<size_t>(i)] =
                static_cast<qint16>(k == 1 && i == 2 ? 0 : 10 * k + i);
        stops.push_back(r);
    }
    ASSERT_TRUE(fixture::writeFile(path, fixture::fareBytes(stops)));
}

TEST(RouteSetOnTheDisplay, LampTestZerosThenTheFirstStop) {
    QTemporaryDir dir;
    writeFareFile(dir.filePath(QStringLiteral("12.hy3")), 3);

    StopTable table;
    RouteState state;
    OptionValues options(QDate(2024, 1, 1));
    options.setText(OptId::Text2_0, dir.path());
    Form1 form;
    DisplayStateWriter& cells = form.display();
    ClearFareCells(cells);
    SilentSoundAndTape silent;
    StopNameList stopName;
    NoTicketPreview preview;
    QuietPanel panel;
    RecordingPrompter prompter;
    FakeClock clock;
    SimulatedClock time;
    Sequencer trip(time);
    FarePresentation presentation(table, state, options, {cells, stopName, preview, clock});
    RouteOps ops(table, state, options,
                 {silent, silent, stopName, cells, panel, presentation, trip, prompter, clock});

    for (int i = 1; i <= 40; ++i)
        ASSERT_EQ(readDigits(form.Degit(i)), QStringLiteral("    "));

    ops.RouteSet(QStringLiteral("00012"), QStringLiteral("1"));
    EXPECT_TRUE(prompter.shown.empty());
    // Throughout the three seconds every segment is lit.
    for (qint64 at : {0, 1500, 2999}) {
        time.advanceTo(at);
        for (int i = 1; i <= 40; ++i)
            EXPECT_EQ(readDigits(form.Degit(i)), QStringLiteral("8888")) << at << " ms, cell " << i;
    }
    time.advanceTo(3000);
    // Stop 1 is on the cells; column 2's 0 is shown unlit, as the zeros of
    // the route set before it.
    EXPECT_EQ(readDigits(form.Degit(1)), QStringLiteral("  11"));
    EXPECT_EQ(readDigits(form.Degit(2)), QStringLiteral("    "));
    EXPECT_EQ(readDigits(form.Degit(40)), QStringLiteral("  50"));
    EXPECT_EQ(stopName.names, (QStringList{QStringLiteral("系統選別中"), QStringLiteral("STOP1")}));

    ops.Step(1);
    EXPECT_EQ(readDigits(form.Degit(2)), QStringLiteral("  22"));
    EXPECT_EQ(stopName.names.last(), QStringLiteral("STOP2"));

    // A section of 2: cell 1 keeps the route set's zero, unlit.
    ops.RouteSet(QStringLiteral("12"), QStringLiteral("2"));
    time.runUntilIdle();
    EXPECT_EQ(readDigits(form.Degit(1)), QStringLiteral("    "));
    EXPECT_EQ(readDigits(form.Degit(2)), QStringLiteral("  22"));
}

} // namespace
