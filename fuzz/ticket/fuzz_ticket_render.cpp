// Arbitrary bytes as a ticket plugin, drawn as the preview draws it: a plugin
// the reader accepts draws with any values, bar codes included, and touches
// nothing outside its own width and height.
#include "ticket/TicketPlugin.h"
#include "ticket/TicketRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMargin = 4;
const QRgb kUntouched = qRgb(1, 2, 3);

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<TicketPlugin> p = parseTicketPlugin(bytes, nullptr);
    if (!p)
        return 0;
    TicketFields f;
    f.stopName = QString::fromUtf8(bytes.left(64));
    f.dateText = QStringLiteral("2008/03/02");
    f.timeText = QStringLiteral("23:59:59");
    f.route = qint32(size * 7919);
    f.ticket = qint16(size);
    f.index = 1;
    f.company = int(size % 3);
    QImage image(p->width() + 2 * kMargin, p->height() + 2 * kMargin, QImage::Format_RGB32);
    image.fill(kUntouched);
    {
        QPainter painter(&image);
        painter.translate(kMargin, kMargin);
        drawTicket(painter, *p, f);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= kMargin && y >= kMargin && x < kMargin + p->width() &&
                                y < kMargin + p->height();
            if (!inside && image.pixel(x, y) != kUntouched)
                std::abort();
        }
    return 0;
}
