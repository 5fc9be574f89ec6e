// Arbitrary bytes as a fare data file: the program's reader, the file loader
// and hy3tool's strict reader must never crash and must agree with each other.
#include "fare/DataIo.h"
#include "fare/StopTable.h"
#include "Hy3Csv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// One folder for the run's file, removed when the fuzzer exits.
struct ScratchFolder {
    QString path;
    ScratchFolder() {
        char name[] = "/tmp/fuzz_fare_data.XXXXXX";
        const char* made = mkdtemp(name);
        if (!made)
            std::abort();
        path = QString::fromLocal8Bit(made);
    }
    ~ScratchFolder() { QDir(path).removeRecursively(); }
};

void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFolder scratch;
    const QString& folder = scratch.path;
    static auto parsed = std::make_unique<StopTable>();
    static auto strict = std::make_unique<StopTable>();
    static auto loaded = std::make_unique<StopTable>();
    const char* bytes = reinterpret_cast<const char*>(data);
    const auto n = static_cast<qsizetype>(size);

    int count = -1;
    try {
        count = ParseFareData(bytes, n, *parsed);
    } catch (const RidError&) {
    }

    // The loader reads what the parser reads: Loaded exactly when it parses
    // (section 0 never refuses a positive count), Empty for a count of 0.
    {
        QFile f(folder + QStringLiteral("/1.hy3"));
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(f.write(bytes, n) == n);
    }
    const LoadResult r = LoadFareData(*loaded, folder, QStringLiteral("1"), 0);
    if (count > 0) {
        check(r.outcome == LoadOutcome::Loaded && r.recordCount == count);
        for (int k = 1; k <= count; ++k)
            check((*loaded)[k].Name == (*parsed)[k].Name &&
                  (*loaded)[k].Columns == (*parsed)[k].Columns);
    } else if (count == 0) {
        check(r.outcome == LoadOutcome::Empty);
    } else {
        check(r.outcome != LoadOutcome::Loaded);
    }

    // Whatever hy3tool accepts, the program reads the same way, and writing
    // it again gives the same bytes.
    const QByteArray file(bytes, n);
    try {
        const auto records = hy3::readHy3(file);
        qsizetype end = 0;
        check(ParseFareData(bytes, n, *strict, true, &end) == static_cast<int>(records.size()));
        check(end == n);
        check(hy3::writeHy3(records) == file);
        for (size_t k = 0; k < records.size(); ++k) {
            const auto& e = (*strict)[static_cast<int>(k + 1)];
            check(e.TicketNumber == records[k].ticket);
            for (int c = 1; c <= StopTable::kColumns; ++c)
                check(e.column(c) == records[k].columns[static_cast<size_t>(c - 1)]);
        }
    } catch (const hy3::Error&) {
    }
    return 0;
}
