/*
 * Draws single stops or a whole sheet of them from one HeadlessDisplay. load() must succeed before
 * stops are drawn, and each drawing first moves that shared display to its stop, so the last one
 * drawn stays current.
 */
#include "RouteShot.h"

#include "companion/DisplayFonts.h"
#include "fare/DataIo.h"

#include <QPainter>

#include <algorithm>

std::optional<QString> RouteShot::load(const QString& path) {
    QByteArray bytes;
    if (auto error = ReadFareFile(path, bytes))
        return error;
    return display_.setRoute(bytes, RouteTextOfFile(path));
}

void RouteShot::setLateNight(bool on) {
    display_.panel().SetLateNight(on);
}

// The stop is shown first because that sets the name which the scroll position then applies to.
void RouteShot::show(int k, std::optional<double> scrollMs) {
    display_.showStop(k);
    if (scrollMs)
        display_.scrollTo(*scrollMs);
    else
        display_.holdAtStart();
}

QImage RouteShot::stop(int k, std::optional<double> scrollMs, int scale) {
    show(k, scrollMs);
    return display_.image(scale);
}

// For 12 stops in 5 columns, rows is (12 + 4) / 5 = 3; tiles of 624 x 341 then give 3168 x 1133.
// Columns are held to 1..count, and at least 1 avoids dividing by zero.
QSize RouteShot::sheetSize(int count, int columns, QSize stopSize) {
    const int cols = std::max(1, std::min(columns, count));
    const int rows = (count + cols - 1) / cols;
    return {kGap + cols * (stopSize.width() + kGap),
            kGap + rows * (stopSize.height() + kCaptionHeight + kGap)};
}

QImage RouteShot::sheet(int columns) {
    const int n = count();
    // Must match the limit in sheetSize(), or tiles would fall outside the image.
    const int cols = std::max(1, std::min(columns, n));
    const QSize tile = DisplayScene::kSize;
    // Three bytes a pixel are what the picture file keeps; a sheet of a long
    // route is large.
    QImage out(sheetSize(n, cols, tile), QImage::Format_RGB888);
    // A new QImage holds undefined pixels, and gaps and unused places in the last row are never
    // drawn.
    out.fill(Qt::white);
    QPainter p(&out);
    QFont font(DisplayFonts::gothic());
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int k = 1; k <= n; ++k) {
        const int col = (k - 1) % cols, row = (k - 1) / cols;
        const int x = kGap + col * (tile.width() + kGap);
        const int y = kGap + row * (tile.height() + kCaptionHeight + kGap);
        p.drawImage(QPoint(x, y), stop(k));
        const QRect caption(x + 4, y + tile.height(), tile.width() - 8, kCaptionHeight);
        p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(
                       QStringLiteral("%1  %2").arg(k).arg(display_.stopTable()[k].Name),
                       Qt::ElideRight, caption.width()));
    }
    return out;
}
