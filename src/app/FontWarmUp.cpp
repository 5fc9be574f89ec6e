#include "app/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <fontconfig/fontconfig.h>

#include <utility>

FontWarmUp::FontWarmUp() : fontconfig_([] { FcInit(); }) {}

FontWarmUp::~FontWarmUp() {
    finish();
}

void FontWarmUp::lookUp(QList<QFont> faces) {
    if (qt_)
        return;
    qt_.reset(
        QThread::create([fontconfig = std::move(fontconfig_), faces = std::move(faces)]() mutable {
            // Qt's font list starts with fontconfig's set-up; let that end first
            // rather than do it twice.
            if (fontconfig.joinable())
                fontconfig.join();
            QFontDatabase::families();
            // Resolving a face is what looks up its fallbacks. Laying out text
            // as well would only load glyphs into this thread's own cache, and
            // hold the font database longer while the windows want it.
            for (const QFont& face : faces)
                QFontInfo(face).family();
        }));
    qt_->start();
}

void FontWarmUp::finish() {
    if (qt_)
        qt_->wait();
    if (fontconfig_.joinable())
        fontconfig_.join();
}
