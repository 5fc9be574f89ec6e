// The WAV header check on arbitrary bytes: it must end without reading out
// of bounds, whatever sizes the chunks claim.
#include "sound/WavFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)WavHeaderPlausible(bytes, 300);
    return 0;
}
