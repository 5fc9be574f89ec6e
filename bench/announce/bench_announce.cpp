// hy3tool announce on the longest route a fare file holds: the route read,
// the announcements made and encoded, as one run of the command does.
#include "AnnounceCommand.h"
#include "Hy3Csv.h"
#include "TapeWalk.h"

#include "LongRoute.h"
#include "companion/Cp932.h"
#include "companion/UserFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

QString routeFile;

// `english`: every stop with an English name and the example template, with
// all its kinds, instead of the built-in one.
void announceLongRoute(benchmark::State& state, bool english) {
    announce::Template tmpl = announce::builtInTemplate();
    std::map<QString, WordsFile::Line> words;
    if (english) {
        const auto bytes =
            UserFile::read(QStringLiteral(DEMO_SRC "/announce-template.txt"), 1 << 20);
        if (!bytes) {
            state.SkipWithError("no example template");
            return;
        }
        tmpl = announce::parseTemplate(*bytes);
    }
    size_t entries = 0;
    qsizetype fileBytes = 0;
    for (auto _ : state) {
        announce::Route route;
        for (const hy3::Record& r : hy3::readHy3(hy3::readHy3File(routeFile)))
            route.stops << *Cp932::decode(r.name);
        route.number = announce::routeNumberOf(routeFile);
        if (english && words.empty())
            for (int k = 0; k < route.stops.size(); ++k)
                words[WordsFile::key(route.stops[k])] = {
                    route.stops[k], {}, QStringLiteral("Stop %1").arg(k + 1), {}};
        route.words = words;
        const announce::Announcements a = announce::makeAnnouncements(route, tmpl);
        const announce::TapeFile file = announce::encodeAnnouncements(a, route);
        entries = a.entries.size();
        fileBytes = file.bytes.size();
        benchmark::DoNotOptimize(fileBytes);
    }
    state.counters["entries"] = double(entries);
    state.counters["file_kB"] = double(fileBytes) / 1e3;
    state.counters["goal_ms"] = 20;
}

void BM_Announce301Stops(benchmark::State& state) {
    announceLongRoute(state, false);
}
BENCHMARK(BM_Announce301Stops)->Unit(benchmark::kMillisecond);

void BM_Announce301StopsEveryKindInEnglishToo(benchmark::State& state) {
    announceLongRoute(state, true);
}
BENCHMARK(BM_Announce301StopsEveryKindInEnglishToo)->Unit(benchmark::kMillisecond);

// The long route's announcements (built-in template, an English name for
// every stop: 604 entries) written beside it, as a walk finds them.
QString longRouteTape() {
    announce::Route route;
    for (const hy3::Record& r : hy3::readHy3(hy3::readHy3File(routeFile)))
        route.stops << *Cp932::decode(r.name);
    for (int k = 0; k < route.stops.size(); ++k)
        route.words[WordsFile::key(route.stops[k])] = {
            route.stops[k], {}, QStringLiteral("Stop %1").arg(k + 1), {}};
    const announce::Announcements a =
        announce::makeAnnouncements(route, announce::builtInTemplate());
    const QString path = QFileInfo(routeFile).dir().filePath(QStringLiteral("301tp.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(announce::encodeAnnouncements(a, route).bytes) < 0)
        return {};
    return path;
}

void BM_Walk301Stops(benchmark::State& state) {
    const QString tape = longRouteTape();
    size_t presses = 0, findings = 0;
    for (auto _ : state) {
        const review::Walk w = review::WalkTape(routeFile, tape);
        presses = w.presses.size();
        findings = w.findings.size() + (w.error.isEmpty() ? 0 : 1);
    }
    state.counters["presses"] = double(presses);
    state.counters["findings"] = double(findings);
    state.counters["goal_ms"] = 1000;
}
BENCHMARK(BM_Walk301Stops)->Unit(benchmark::kMillisecond);

// The command as a user runs it: MeCab's dictionary opened and every press's
// words read out in kana too.
void BM_WalkCommand301Stops(benchmark::State& state) {
    const QString tape = longRouteTape();
    int exitCode = -1;
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral(RID860_SPEAK), {QStringLiteral("--walk"), routeFile, tape});
        p.waitForFinished(60000);
        exitCode = p.exitCode();
    }
    state.counters["exit"] = exitCode;
    state.counters["goal_ms"] = 1000;
}
BENCHMARK(BM_WalkCommand301Stops)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return bench::runOnLongRoute(argc, argv, routeFile);
}
