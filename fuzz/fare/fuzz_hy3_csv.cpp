// Arbitrary bytes as hy3tool's CSV input: it accepts or refuses with a
// message, never crashes, and what it accepts survives file and CSV again.
#include "Hy3Csv.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<hy3::Record> records;
    try {
        records = hy3::readCsv(input);
    } catch (const hy3::Error&) {
        return 0;
    }
    try {
        const QByteArray file = hy3::writeHy3(records);
        if (hy3::readHy3(file) != records)
            std::abort();
        if (hy3::readCsv(hy3::writeCsv(records)) != records)
            std::abort();
    } catch (const hy3::Error&) {
        std::abort(); // accepted once, so every later step must succeed
    }
    return 0;
}
