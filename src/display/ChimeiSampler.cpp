#include "display/ChimeiSampler.h"

#include <QFontMetrics>
#include <QPainter>

ChimeiSampler::ChimeiSampler() : image_(Size, Size, QImage::Format_RGB32) {
    Chimei::installFaces();
    clear();
}

void ChimeiSampler::clear() {
    image_.fill(Qt::white);
}

QFont ChimeiSampler::font() const {
    QFont f(Chimei::familyName(face_));
    f.setPixelSize(pixelSize_);
    f.setBold(bold_);
    // Only exactly black pixels light a dot, so the edges must not be smoothed.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    f.setKerning(false);
    return f;
}

void ChimeiSampler::draw(const QString& text) {
    const QFont f = font();
    QPainter p(&image_);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(f);
    p.setPen(Qt::black);
    // The drawing position is the top of the character cell; Qt draws on the
    // baseline.
    p.drawText(QPoint(0, y_ + QFontMetrics(f).ascent()), text);
    p.end();
    if (observer_)
        observer_({text, face_, pixelSize_, bold_, y_});
}

bool ChimeiSampler::isBlack(int i, int j) const {
    if (i < 0 || j < 0 || i >= Size || j >= Size)
        return false;
    const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(j));
    return (line[i] & 0xFFFFFF) == 0;
}
