// Arbitrary UTF-8 as the stop names of a route, each read as the review reads
// it (the gazetteer, MeCab's other analyses and the dictionary's other
// readings asked for its doubts, the name rules): it ends, the voice is given
// no kanji, digit or Latin letter, and what people are shown is kana too.
#include "sound/KanaReader.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

bool kanaOnly(const QString& s) {
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
            (u >= 0x4E00 && u <= 0x9FFF))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<KanaReader> reader = KanaReader::create();
    if (!reader)
        std::abort();
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A route of at most 40 stops; names of Latin letters go to the English
    // voice and are left out of the check.
    const QStringList names = text.split(u'\n').mid(0, 40);
    reader->setRouteStops(names);
    for (const QString& name : names) {
        const auto r = reader->nameReading(name);
        if (r.source == ReadingSource::Route || r.source == ReadingSource::Words)
            std::abort(); // no words file here
        const bool english = std::any_of(name.begin(), name.end(), [](QChar c) {
            return (c.unicode() >= u'A' && c.unicode() <= u'Z') ||
                   (c.unicode() >= u'a' && c.unicode() <= u'z');
        });
        if (!english && (!kanaOnly(r.kana) || !kanaOnly(r.written)))
            std::abort();
    }
    return 0;
}
