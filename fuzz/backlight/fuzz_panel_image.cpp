// Arbitrary bytes as a panel picture: the loader ends in a picture or one of
// its codes, never in a crash, and a picture it gives is whole and within
// its pixel cap.
#include "backlight/PanelImageLoader.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path =
        QDir::tempPath() + QStringLiteral("/fuzz_panel_image.%1.bin").arg(::getpid());
    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    const PanelImageLoad r = PanelImageLoader::load(path);
    static const int codes[] = {0, 7, 53, 57, 75, 76, 481};
    check(std::find(std::begin(codes), std::end(codes), r.code) != std::end(codes));
    check((r.code == 0) == !r.image.isNull());
    if (r.code == 0) {
        check(qint64(r.image.width()) * r.image.height() <= PanelImageLoader::kMaxPixels);
        // Every pixel can be read: the data behind the picture is all there.
        const QImage rgb = r.image.convertToFormat(QImage::Format_RGB32);
        quint32 sum = 0;
        for (int y = 0; y < rgb.height(); ++y)
            sum += rgb.pixel(rgb.width() - 1, y);
        (void)sum;
    }
    return 0;
}
