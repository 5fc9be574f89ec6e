// Any bytes given to the plugin reader end in a plugin or a rejection, and a
// plugin's templates expand for any values.
#include "ticket/TicketPlugin.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TicketPluginError err;
    const std::optional<TicketPlugin> p = parseTicketPlugin(bytes, &err);
    if (!p) {
        (void)err.describe();
        return 0;
    }
    TicketFields f;
    f.stopName = QStringLiteral("停留所");
    f.dateText = QStringLiteral("2008/03/02");
    f.timeText = QStringLiteral("23:59:59");
    f.route = -2147483647 - 1;
    f.ticket = -32768;
    f.index = 32767;
    f.company = 0;
    f.companies = p->companies;
    for (const TicketElement& e : p->elements)
        (void)e.text.expand(f);
    return 0;
}
