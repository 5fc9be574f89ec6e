#include "app/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <fontconfig/fontconfig.h>

#include <utility>

FontWarmUp::FontWarmUp() : fontconfig_([] { FcInit(); }) {}

FontWarmUp::~FontWarmUp() {
    finish();
}

void FontWarmUp::lookUp(QList<QFont> faces, QString sample) {
    if (qt_)
        return;
    qt_.reset(QThread::create([fontconfig = std::move(fontconfig_), faces = std::move(faces),
                               sample = std::move(sample)]() mutable {
        // Qt's font list starts with fontconfig's set-up; let that end first
        // rather than do it twice.
        if (fontconfig.joinable())
            fontconfig.join();
        QFontDatabase::families();
        for (const QFont& face : faces)
            QFontMetrics(face).boundingRect(sample);
    }));
    qt_->start();
}

void FontWarmUp::finish() {
    if (qt_)
        qt_->wait();
    if (fontconfig_.joinable())
        fontconfig_.join();
}
