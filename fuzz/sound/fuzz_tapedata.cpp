// The announcement file reader on arbitrary bytes: it must end, and a table
// it accepts must hold one entry per line.
#include "sound/TapeData.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TapeData d = parseTapeData(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (d.ok() && static_cast<qint32>(d.entries.size()) != d.lineCount)
        std::abort();
    if (!d.ok() && !d.entries.empty())
        std::abort();
    return 0;
}
