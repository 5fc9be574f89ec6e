#include "display/PanelPicture.h"

#include "companion/DisplayFonts.h"
#include "display/DegitFace.h"
#include "display/Form1Layout.h"

#include <QFont>
#include <QPainter>

namespace PanelPicture {

namespace {

const QColor kGround(84, 84, 84);
const QColor kLightEdge(203, 203, 203);
const QColor kDarkEdge(168, 168, 168);
const QColor kField(116, 116, 116);
const QColor kDimDigits(100, 100, 100);

QFont gothic(int pixelSize, bool bold) {
    QFont f(DisplayFonts::gothic());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // The picture's captions are all in the face: no fallback faces to look
    // up, but for bold, which merging emboldens (the IPA faces have no bold).
    f.setStyleStrategy(bold ? QFont::PreferAntialias
                            : QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    return f;
}

// A one-pixel white outline whose corners are (x0, y0) and (x1, y1).
void outline(QPainter& p, int x0, int y0, int x1, int y1) {
    p.fillRect(x0, y0, x1 - x0 + 1, 1, Qt::white);
    p.fillRect(x0, y1, x1 - x0 + 1, 1, Qt::white);
    p.fillRect(x0, y0, 1, y1 - y0 + 1, Qt::white);
    p.fillRect(x1, y0, 1, y1 - y0 + 1, Qt::white);
}

} // namespace

QImage draw() {
    DisplayFonts::install();
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(kGround);
    QPainter p(&img);

    p.fillRect(0, 0, kWidth, 1, kLightEdge);
    p.fillRect(0, 0, 1, kHeight, kLightEdge);
    p.fillRect(0, kHeight - 1, kWidth, 1, kDarkEdge);
    p.fillRect(kWidth - 1, 1, 1, kHeight - 1, kDarkEdge);

    p.fillRect(2, 2, kWidth - 4, 14, Qt::black);   // rows 2..15
    p.fillRect(2, 328, kWidth - 4, 12, Qt::black); // rows 328..339

    // Stop-name box with "次は" and the field under the stop-name element.
    outline(p, 17, 21, 605, 88);
    p.fillRect(140, 27, 431, 55, kField);
    p.setPen(Qt::white);
    p.setFont(gothic(34, true));
    p.drawText(QRect(37, 21, 73, 68), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("次は"));

    // Fare grid.
    outline(p, 17, 105, 605, 271);
    for (int x : kColumnLines)
        p.fillRect(x, 105, 1, 271 - 105 + 1, Qt::white);
    // The caption column is one tall cell: the lines between the rows start
    // at its right edge and leave the caption whole.
    for (int y : kRowLines)
        p.fillRect(kColumnLines[0], y, 605 - kColumnLines[0] + 1, 1, Qt::white);

    // The caption of the first column, written top to bottom.
    const QString caption = QStringLiteral("整理券／運賃");
    p.setFont(gothic(15, true));
    const int slot = (271 - 105 - 8) / static_cast<int>(caption.size());
    for (int k = 0; k < caption.size(); ++k)
        p.drawText(QRect(18, 109 + k * slot, 19, slot), Qt::AlignCenter, caption.mid(k, 1));

    // The unlit digits of each cell, where the fare cells stand.
    for (int row = 0; row < Form1Layout::kRows; ++row)
        for (int col = 0; col < Form1Layout::kColumns; ++col)
            DegitFace::drawText(p, Form1Layout::kCellX[col], Form1Layout::kCellY[row] - 1,
                                QStringLiteral("8888"), kDimDigits, DegitFace::Style::B, 0, true,
                                0);

    p.fillRect(17, 311, 605 - 17 + 1, 2, Qt::white);
    p.setFont(gothic(12, false));
    p.setPen(Qt::white);
    p.drawText(QRect(17, 313, 605 - 17, 15), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("小児半額（但し端数は10円単位に切り上げ）"));
    return img;
}

QImage icon() {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(kGround);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage digit = DegitFace::glyph(DegitFace::segmentsOf(QLatin1Char('8')),
                                          QColor(248, 210, 114), DegitFace::Style::B, 2, true);
    p.drawImage(QRect(6, 1, 20, 30), digit);
    return img;
}

} // namespace PanelPicture
