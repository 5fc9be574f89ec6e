// The readings of numbers and Latin letters on arbitrary UTF-8: they must
// end, and what they give the Japanese voice holds no digit.
#include "sound/LatinReading.h"
#include "sound/NumberReading.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString r = NumberReading::readNumbersIn(text);
    if (r.size() > text.size() * 64 + 64)
        std::abort();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = LatinReading::wordAt(text, i);
        if (n < 0 || i + n > text.size())
            std::abort();
        const qsizetype e = LatinReading::englishPhraseAt(text, i);
        if (e < 0 || i + e > text.size())
            std::abort();
        if (n > 0) {
            const QString w = text.mid(i, n);
            for (QChar c : LatinReading::letterNames(w))
                if (c.unicode() < 0x3041 || c.unicode() > 0x30FF)
                    std::abort();
        }
    }
    return 0;
}
