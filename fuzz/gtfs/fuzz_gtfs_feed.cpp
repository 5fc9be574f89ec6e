// A whole feed in one input: the files in a fixed order (trips, stops,
// stop_times, fare_attributes, fare_rules, translations), each ended by a
// line "====". The importer must end in a result within the fare file's
// limits or a gtfs::Error, in both ticket numberings, and the words merge must
// hold every line it had.
#include "GtfsFeed.h"
#include "GtfsImport.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace {

class MemoryFeed : public gtfs::Feed {
public:
    MemoryFeed() : Feed(gtfs::kMaxFeedFileBytes) {}
    std::unique_ptr<gtfs::FeedFile> file(const std::string& name) override {
        const auto it = files.find(name);
        return it == files.end() ? nullptr : gtfs::memoryFile(it->second);
    }
    std::map<std::string, std::string> files;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const names[] = {"trips.txt",      "stops.txt",
                                        "stop_times.txt", "fare_attributes.txt",
                                        "fare_rules.txt", "translations.txt"};
    const std::string input(reinterpret_cast<const char*>(data), size);
    MemoryFeed feed;
    size_t pos = 0;
    for (const char* name : names) {
        if (pos > input.size())
            break;
        const size_t end = input.find("\n====\n", pos);
        feed.files[name] =
            input.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? input.size() + 1 : end + 6;
    }
    gtfs::ImportRequest byZone{"T1", {}, -1}, byStop{"T1", {}, -1}, byRoute{{}, "R1", 0};
    byStop.tickets = gtfs::Tickets::Stop;
    byRoute.symmetric = true;
    for (const gtfs::ImportRequest& request : {byZone, byStop, byRoute}) {
        try {
            const gtfs::ImportResult r = gtfs::importFeed(feed, request);
            if (r.records.empty() || r.records.size() > 301 || r.ticketCount > 150)
                std::abort();
            // Numbers start at 1 and rise by at most one a stop; no fare is
            // shown for a number no earlier stop issued.
            int previous = 0;
            for (const auto& record : r.records) {
                if (record.ticket < previous || record.ticket > previous + 1 ||
                    (request.tickets == gtfs::Tickets::Stop && record.ticket != previous + 1))
                    std::abort();
                const bool firstOfItsNumber = record.ticket > previous;
                for (int c = record.ticket - (firstOfItsNumber ? 1 : 0); c < 150; ++c)
                    if (record.columns[static_cast<size_t>(c)] != 0)
                        std::abort();
                previous = record.ticket;
            }
            const QByteArray existing("A,a\n");
            std::vector<std::string> warnings;
            if (!gtfs::mergeWords(existing, r.readings, warnings).startsWith(existing))
                std::abort();
        } catch (const gtfs::Error&) {
        }
    }
    return 0;
}
