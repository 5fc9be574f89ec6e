// Any bytes as a template: refused with a line, or announcements the
// program's own reader gives back exactly, for names the file must quote,
// change or write in UTF-8.
#include "AnnounceTemplate.h"
#include "Announcements.h"
#include "sound/TapeData.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace announce;
    Template tmpl;
    try {
        tmpl = parseTemplate(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const Error&) {
        return 0;
    }
    Route route;
    route.stops = {QStringLiteral("駅前"), QStringLiteral("A,\"B\""), QStringLiteral("森鷗外前"),
                   QStringLiteral(" 終点\r\n")};
    route.number = QStringLiteral("7");
    route.via = QStringLiteral("駅前");
    route.words[WordsFile::key(QStringLiteral("駅前"))] = {
        QStringLiteral("駅前"), {}, QStringLiteral("Ōmae"), QStringLiteral("乗り換え")};
    Announcements made;
    try {
        made = makeAnnouncements(route, tmpl);
    } catch (const Error&) {
        return 0;
    }
    const TapeData back = parseTapeData(encodeAnnouncements(made, route).bytes);
    if (!back.ok() || back.entries != made.entries)
        std::abort();
    return 0;
}
