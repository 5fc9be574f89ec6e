// Arbitrary bytes as a zipped feed, opened and imported the way
// `hy3tool import-gtfs feed.zip` does: it ends in a result within the fare
// file's limits or a gtfs::Error, never in a crash, and no entry is read
// past the cap a feed file may unpack to.
#include "GtfsCsv.h"
#include "GtfsFeed.h"
#include "GtfsImport.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

// Small enough that the fuzzer meets it, as a real feed meets the real one.
constexpr size_t kCap = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (QDir::tempPath() + QStringLiteral("/fuzz_gtfs_zip.%1.zip").arg(::getpid())).toStdString();
    {
        QFile f(QString::fromStdString(path));
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    try {
        const auto feed = gtfs::Feed::open(path, kCap);
        check(feed != nullptr);
        for (const char* name : {"stops.txt", "trips.txt", "stop_times.txt"}) {
            try {
                if (const auto file = feed->file(name)) {
                    // What an entry unpacks to is held to the cap.
                    char buffer[4096];
                    size_t total = 0;
                    for (size_t n; (n = file->read(buffer, sizeof buffer)) > 0;)
                        total += n;
                    check(total <= kCap);
                }
            } catch (const gtfs::Error&) {
            }
        }
        for (const gtfs::ImportRequest& request :
             {gtfs::ImportRequest{"T1", {}, -1}, gtfs::ImportRequest{{}, "R1", 0}}) {
            try {
                const gtfs::ImportResult r = gtfs::importFeed(*feed, request);
                check(!r.records.empty() && r.records.size() <= 150);
            } catch (const gtfs::Error&) {
            }
        }
    } catch (const gtfs::Error&) {
    }
    return 0;
}
