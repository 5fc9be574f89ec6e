// A whole feed in one input: the files in a fixed order (trips, stops,
// stop_times, fare_attributes, fare_rules, translations), each ended by a
// line "====". The importer must end in a result within the fare file's
// limits or a gtfs::Error, and the words merge must hold every line it had.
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
    bool read(const std::string& name, std::string& out) override {
        const auto it = files.find(name);
        if (it == files.end())
            return false;
        out = it->second;
        return true;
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
    for (const gtfs::ImportRequest& request :
         {gtfs::ImportRequest{"T1", {}, -1}, gtfs::ImportRequest{{}, "R1", 0}}) {
        try {
            const gtfs::ImportResult r = gtfs::importFeed(feed, request);
            if (r.records.empty() || r.records.size() > 150)
                std::abort();
            for (size_t k = 0; k < r.records.size(); ++k)
                if (r.records[k].ticket != static_cast<int>(k + 1) || r.records[k].columns[k] != 0)
                    std::abort();
            const QByteArray existing("A,a\n");
            std::vector<std::string> warnings;
            if (!gtfs::mergeWords(existing, r.readings, warnings).startsWith(existing))
                std::abort();
        } catch (const gtfs::Error&) {
        }
    }
    return 0;
}
