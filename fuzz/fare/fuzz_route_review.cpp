// Arbitrary bytes as a fare file, through hy3tool lint and diff: whatever the
// program's reader takes, the review never crashes, every finding points at
// a stop and column that exist, a route equals itself, and against an empty
// route every stop counts as removed.
#include "RouteDiff.h"
#include "RouteLint.h"

#include "fare/DataIo.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto table = std::make_unique<StopTable>();
    static const auto empty = std::make_unique<StopTable>();
    int n = 0;
    try {
        n = ParseFareData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size),
                          *table);
    } catch (const RidError&) {
        return 0;
    }
    review::LintOptions options;
    options.soundColumn = 1 + static_cast<int>(size % StopTable::kColumns);
    for (const review::Finding& f : review::LintRoute(*table, n, options)) {
        check(f.stop >= 0 && f.stop <= n);
        check(f.column >= 0 && f.column <= StopTable::kColumns);
        check(!f.message.isEmpty());
        check(!review::FormatFinding(QStringLiteral("f.hy3"), f).isEmpty());
    }
    check(review::DiffRoutes(*table, n, *table, n).empty());
    const auto gone = review::DiffRoutes(*table, n, *empty, 0);
    check(gone.size() == static_cast<size_t>(n));
    for (const review::Change& c : gone)
        check(c.kind == review::Change::Kind::Removed);
    check(!review::ChangesCsv(gone).isEmpty());
    return 0;
}
