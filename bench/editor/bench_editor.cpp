// The editor's window, offscreen, on the longest route a fare file holds.
#include "AnnounceCommand.h"
#include "EditorWindow.h"
#include "FareTableView.h"
#include "ReadingsColumn.h"
#include "TapeModel.h"
#include "TapePage.h"

#include "Hy3Csv.h"
#include "LongRoute.h"
#include "PeakMemory.h"
#include "companion/Cp932.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

QString routeFile;

// What the user sees after a change: the next turn of the event loop paints
// every part the change made dirty (the cells, the findings, the display).
void paintAll() {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

edit::EditorWindow& window() {
    static edit::EditorWindow* w = [] {
        auto* made = new edit::EditorWindow;
        made->show();
        // The display's windows, the stop-name probe and the reader are made
        // once, at the window's first route.
        made->openFile(routeFile);
        made->refreshNow();
        QApplication::processEvents();
        return made;
    }();
    return *w;
}

void BM_Open301StopsToGridPainted(benchmark::State& state) {
    edit::EditorWindow& w = window();
    for (auto _ : state) {
        if (!w.openFile(routeFile)) {
            state.SkipWithError("the route did not open");
            return;
        }
        w.refreshNow();
        paintAll();
    }
    state.counters["stops"] = w.model().rowCount();
    state.counters["findings"] = w.findings().count();
    state.counters["goal_ms"] = 150;
}
BENCHMARK(BM_Open301StopsToGridPainted)->Unit(benchmark::kMillisecond);

void BM_TypedFareToDisplayAndFindings(benchmark::State& state) {
    edit::EditorWindow& w = window();
    w.openFile(routeFile);
    w.grid().setCurrentIndex(w.model().index(150, edit::gridColumnOf(3)));
    w.refreshNow();
    int v = 0;
    for (auto _ : state) {
        // A fare that alternates between one the cell shows and one it cannot,
        // so the findings change with every value.
        const QString text = QString::number(++v % 2 ? 12345 : 480);
        if (!w.model().setCellText(150, edit::gridColumnOf(3), text)) {
            state.SkipWithError("the fare was refused");
            return;
        }
        w.refreshNow();
        paintAll();
    }
    state.counters["findings"] = w.findings().count();
    state.counters["goal_ms"] = 16;
}
BENCHMARK(BM_TypedFareToDisplayAndFindings)->Unit(benchmark::kMillisecond);

void BM_Undo1000CellPaste(benchmark::State& state) {
    edit::EditorWindow& w = window();
    w.openFile(routeFile);
    edit::CellBlock block;
    for (int r = 0; r < 25; ++r) {
        QStringList cells;
        for (int c = 0; c < 40; ++c)
            cells << QString::number(200 + r + c);
        block.push_back(cells);
    }
    w.grid().setCurrentIndex(w.model().index(100, edit::gridColumnOf(1)));
    for (auto _ : state) {
        state.PauseTiming();
        if (!w.model().pasteBlock(100, edit::gridColumnOf(1), block)) {
            state.SkipWithError("the paste was refused");
            return;
        }
        w.refreshNow();
        paintAll();
        state.ResumeTiming();
        w.model().undoStack().undo();
        w.refreshNow();
        paintAll();
    }
    state.counters["cells"] = 25 * 40;
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_Undo1000CellPaste)->Unit(benchmark::kMillisecond);

// The 運賃表 page of the 301-stop route: switched to from the grid and
// painted, as Ctrl+2 does. Goal: 100 ms.
void BM_FareTable301StopsOpenedAndPainted(benchmark::State& state) {
    edit::EditorWindow& w = window();
    w.openFile(routeFile);
    w.refreshNow();
    paintAll();
    for (auto _ : state) {
        state.PauseTiming();
        w.pages().setCurrentIndex(0);
        paintAll();
        state.ResumeTiming();
        w.pages().setCurrentWidget(w.fareTable().parentWidget());
        w.fareTable().viewport()->repaint();
        paintAll();
    }
    w.pages().setCurrentIndex(0);
    state.counters["stops"] = w.fareTable().model()->rowCount();
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_FareTable301StopsOpenedAndPainted)->Unit(benchmark::kMillisecond);

// A stop inserted near the start of a 300-stop route numbered by fare zone
// (eight stops a zone, 38 ticket numbers), as a zone of its own: every later
// ticket number and the fare columns from it renumbered at every stop, then
// the findings, the display and the grid repainted. Goal: 50 ms.
void BM_StopInsertedWithItsRenumbering(benchmark::State& state) {
    edit::EditorWindow& w = window();
    auto route = hy3::readHy3(bench::longRouteBytes());
    route.pop_back(); // room for the new stop
    for (size_t k = 0; k < route.size(); ++k) {
        route[k].ticket = static_cast<qint16>(k / 8 + 1);
        route[k].columns.fill(0);
        for (size_t b = 0; b < k; b += 8) // the first stop of each zone before
            route[k].columns[b / 8] = static_cast<qint16>(150 + 10 * (k / 8 - b / 8));
    }
    w.model().reset(route);
    w.grid().setCurrentIndex(w.model().index(15, edit::kNameColumn)); // the end of zone 2
    w.refreshNow();
    paintAll();
    for (auto _ : state) {
        w.insertStopWith(edit::NewStopTicket::Own);
        w.refreshNow();
        paintAll();
        state.PauseTiming();
        if (w.model().rowCount() != 300 + 1)
            state.SkipWithError("the stop was not inserted");
        w.model().undoStack().undo();
        w.grid().setCurrentIndex(w.model().index(15, edit::kNameColumn));
        w.refreshNow();
        paintAll();
        state.ResumeTiming();
    }
    state.counters["stops"] = 301;
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_StopInsertedWithItsRenumbering)->Unit(benchmark::kMillisecond);
// The long route's announcements: the built-in template with an English
// name for every stop, 604 entries.
std::vector<TapeEntry> longRouteTape() {
    announce::Route route;
    for (const hy3::Record& r : hy3::readHy3(hy3::readHy3File(routeFile)))
        route.stops << *Cp932::decode(r.name);
    for (int k = 0; k < route.stops.size(); ++k)
        route.words[WordsFile::key(route.stops[k])] = {
            route.stops[k], {}, QStringLiteral("Stop %1").arg(k + 1), {}};
    return announce::makeAnnouncements(route, announce::builtInTemplate()).entries;
}

void BM_Tape600EntriesOpenedAndPainted(benchmark::State& state) {
    edit::EditorWindow& w = window();
    w.openFile(routeFile);
    w.pages().setCurrentWidget(&w.tapePage());
    const std::vector<TapeEntry> entries = longRouteTape();
    for (auto _ : state) {
        // As the file is read into the page: every entry's stop found by the
        // walk, the list laid out and painted.
        w.tape().reset(entries);
        paintAll();
    }
    state.counters["entries"] = w.tape().rowCount();
    state.counters["last_stop"] = w.tape().stopOf(w.tape().rowCount() - 1);
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_Tape600EntriesOpenedAndPainted)->Unit(benchmark::kMillisecond);

void BM_TapeEntryEditedToListRepainted(benchmark::State& state) {
    edit::EditorWindow& w = window();
    w.openFile(routeFile);
    w.pages().setCurrentWidget(&w.tapePage());
    w.tape().reset(longRouteTape());
    w.tapePage().view().scrollTo(w.tape().index(300, edit::TapeModel::kTextColumn));
    paintAll();
    int v = 0;
    for (auto _ : state) {
        // The text, then the step flag: a flag moves the stops of every
        // later entry, so that the walk runs again.
        if (++v % 2)
            w.tape().setText(300, QStringLiteral("次は、停留所%1です。").arg(v));
        else
            w.tape().setStep(301, v % 4 == 0);
        paintAll();
    }
    state.counters["entries"] = w.tape().rowCount();
    state.counters["goal_ms"] = 16;
}
BENCHMARK(BM_TapeEntryEditedToListRepainted)->Unit(benchmark::kMillisecond);
// The 読み column of the 301-stop route painted: after the words file
// changed (a reading corrected, or undone), the rows in sight read anew and
// drawn (goal 16 ms, one frame), and painted again from what was read, as
// when it scrolls. Each reading is of a name of random kanji, slower to read
// than a real one.
void BM_ReadingsColumn301StopsPainted(benchmark::State& state) {
    edit::EditorWindow& w = window();
    w.openFile(routeFile);
    w.pages().setCurrentIndex(0);
    w.grid().setCurrentIndex(w.model().index(150, edit::kNameColumn));
    w.refreshNow();
    paintAll();
    if (!w.readings().reading(150)) {
        state.SkipWithError("no reader");
        return;
    }
    const bool readAgain = state.range(0) != 0;
    QWidget* cells = w.readingsColumn().viewport();
    for (auto _ : state) {
        if (readAgain)
            w.readings().setWordsFile(w.readings().wordsFile());
        cells->repaint();
    }
    const QTableView& column = w.readingsColumn();
    state.counters["rows_shown"] = column.rowAt(cells->height() - 1) - column.rowAt(0) + 1;
    state.counters["goal_ms"] = 16;
}
BENCHMARK(BM_ReadingsColumn301StopsPainted)
    ->ArgName("read_again")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// What reading every stop of the 301 at once would cost the window's thread
// after each change of the words or of a name: why the column reads only
// the rows in sight.
void BM_Readings301StopsAllRead(benchmark::State& state) {
    edit::EditorWindow& w = window();
    w.openFile(routeFile);
    if (!w.readings().reading(0)) {
        state.SkipWithError("no reader");
        return;
    }
    for (auto _ : state) {
        w.readings().setWordsFile(w.readings().wordsFile());
        for (int r = 0; r < w.readings().rowCount(); ++r)
            benchmark::DoNotOptimize(w.readings().reading(r));
    }
    state.counters["stops"] = w.readings().rowCount();
}
BENCHMARK(BM_Readings301StopsAllRead)->Unit(benchmark::kMillisecond);

// A paste of a 50 MB clipboard (ticket numbers and tabs, far more than any
// route) is refused by its length before it is made into cells: the memory
// it adds stays near the clipboard's own bytes. In use the clipboard's owner
// is another program, so the editor adds only what it fetches and reads.
void BM_PasteOf50MBClipboardIsRefused(benchmark::State& state) {
    edit::EditorWindow& w = window();
    w.openFile(routeFile);
    QString text;
    text.reserve(50 * 1024 * 1024);
    while (text.size() < 50 * 1024 * 1024)
        text += QStringLiteral("12\t34\t56\n");
    QApplication::clipboard()->setText(text);
    text.clear();
    text.squeeze();
    QAction* paste = nullptr;
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text().startsWith(QStringLiteral("貼り付け")))
            paste = a;
    if (!paste) {
        state.SkipWithError("no paste command");
        return;
    }
    w.grid().setCurrentIndex(w.model().index(0, edit::gridColumnOf(1)));
    const bench::PeakMemory peak;
    for (auto _ : state) {
        paste->trigger();
        paintAll();
    }
    peak.report(state);
    state.counters["stops"] = w.model().rowCount();
    QApplication::clipboard()->clear();
}
BENCHMARK(BM_PasteOf50MBClipboardIsRefused)->Unit(benchmark::kMillisecond)->Iterations(3);

// The largest paste a route takes: every cell of 301 stops.
void BM_PasteOfAWholeRoute(benchmark::State& state) {
    edit::EditorWindow& w = window();
    w.openFile(routeFile);
    QString text;
    for (int r = 0; r < 301; ++r) {
        QStringList cells{QStringLiteral("停留所%1").arg(r + 1), QString::number(r % 40 + 1)};
        for (int c = 0; c < 150; ++c)
            cells << QString::number(100 + (r + c) % 900);
        text += cells.join(u'\t') + u'\n';
    }
    QApplication::clipboard()->setText(text);
    QAction* paste = nullptr;
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text().startsWith(QStringLiteral("貼り付け")))
            paste = a;
    if (!paste) {
        state.SkipWithError("no paste command");
        return;
    }
    const bench::PeakMemory peak;
    for (auto _ : state) {
        w.grid().setCurrentIndex(w.model().index(0, edit::kNameColumn));
        paste->trigger();
        w.refreshNow();
        paintAll();
        state.PauseTiming();
        w.model().undoStack().undo();
        w.refreshNow();
        state.ResumeTiming();
    }
    peak.report(state);
    state.counters["cells"] = 301 * 152;
    QApplication::clipboard()->clear();
}
BENCHMARK(BM_PasteOfAWholeRoute)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return bench::runOnLongRoute(argc, argv, routeFile);
}
