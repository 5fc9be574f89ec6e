// Loading a full route (301 records) against only reading the file's bytes,
// in one run; prints the ratio, whose goal is at most 3.
#include "fare/DataIo.h"
#include "fare/StopTable.h"
#include "support/FareFile.h"
#include "support/RatioReporter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Both benchmarks work on one file that main writes before either runs: one copies its raw bytes
// into memory, the other parses it through LoadFareData. They find it through these two globals,
// and folder points at a local of main, so it is valid only while main runs.
QTemporaryDir* folder = nullptr;
QString filePath;

// 301 stops with names of ten full-width characters and fares in every column.
QByteArray fullRoute() {
    // The explicit length 20 covers ten characters of two bytes each.
    const QByteArray name = QByteArray("\x82\xDD\x82\xC8\x82\xC6\x91\xE4\x89\x77\x91\x4F\x96\x6B"
                                       "\x8C\xFB\x93\x8C\x8A\x58",
                                       20); // みなと台駅前北口東街
    std::vector<fixture::Record> records;
    for (int k = 1; k <= 301; ++k) {
        fixture::Record r;
        r.name = name;
        r.ticket = static_cast<qint16>(k);
        // Columns count from 1. Columns 1 to 40 get 180 to 570 in steps of 10, the rest k % 4, so
        // stop 5 has 1 there.
        for (int c = 1; c <= 150; ++c)
            r.columns[static_cast<size_t>(c)] = static_cast<qint16>(c <= 40 ? 170 + 10 * c : k % 4);
        records.push_back(r);
    }
    return fixture::fareBytes(records);
}

void BM_ReadFileBytes(benchmark::State& state) {
    const QByteArray path = filePath.toLocal8Bit();
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        ::fstat(fd, &st);
        std::vector<char> bytes(static_cast<size_t>(st.st_size));
        size_t got = 0;
        // read may return fewer bytes than asked, so it repeats until the buffer is full; 0 (end
        // of file) or -1 (error) ends it early.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadFileBytes);

void BM_LoadFareData(benchmark::State& state) {
    // Allocated once, outside the timed loop; every pass loads into the same table.
    auto table = std::make_unique<StopTable>();
    for (auto _ : state) {
        const LoadResult r = LoadFareData(*table, folder->path(), QStringLiteral("301"), 1);
        if (r.outcome != LoadOutcome::Loaded) {
            state.SkipWithError("the route did not load");
            break;
        }
        benchmark::DoNotOptimize(table.get());
    }
}
BENCHMARK(BM_LoadFareData);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    folder = &dir;
    filePath = dir.filePath(QStringLiteral("301.hy3"));
    {
        // The inner scope closes the QFile, which flushes its buffered bytes to disk before the
        // benchmarks open the path.
        QFile f(filePath);
        const QByteArray bytes = fullRoute();
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto read = reporter.time("BM_ReadFileBytes"), load = reporter.time("BM_LoadFareData");
    // A benchmark filter can leave one of the two without a time, and then no ratio is printed.
    if (read && load)
        std::printf(
            "LoadFareData / reading the bytes: %.0f ns / %.0f ns = %.2f (goal: at most 3)\n", *load,
            *read, *load / *read);
    benchmark::Shutdown();
    return 0;
}
