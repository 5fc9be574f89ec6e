// Arbitrary UTF-8, short or long, through the whole reading of Japanese
// (the user's and built-in words, numbers, Latin letters, MeCab in pieces):
// it ends, and no kanji, digit or Latin letter reaches the Japanese voice.
#include "sound/KanaReader.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<KanaReader> reader = KanaReader::create();
    if (!reader)
        std::abort();
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const KanaReader::Segment& s : reader->segments(text)) {
        if (s.english)
            continue;
        for (QChar c : s.text) {
            const char16_t u = c.unicode();
            if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                (u >= 0x4E00 && u <= 0x9FFF))
                std::abort();
        }
    }
    return 0;
}
