#include "display/DisplayScene.h"

#include "companion/DisplayFonts.h"
#include "display/ChimeiLayout.h"
#include "display/Form1Layout.h"

#include <QPainter>

#include <algorithm>

using namespace Form1Layout;

namespace {

void paintPicture(QPainter& p, const DisplayState& s) {
    p.fillRect(QRect(QPoint(), DisplayScene::kSize), s.bareColour);
    // The picture is one row taller than the window; its last row is never
    // seen. It goes in bands of a few rows: Qt hands a fill of 96 spans or
    // more to its pool threads and waits for them all, and the cells in
    // front of the picture cut each row into up to kColumns + 1 spans, so
    // the whole picture in one call would be split, and starting and waking
    // those threads costs more than the copy itself, most of all on a busy
    // machine. The pixels are the same.
    constexpr int kBandRows = 95 / (kColumns + 1);
    const int rows = std::min(s.picture.height(), DisplayScene::kSize.height());
    for (int y = 0; y < rows; y += kBandRows)
        p.drawImage(QPoint(0, y), s.picture,
                    QRect(0, y, s.picture.width(), std::min(kBandRows, rows - y)));
}

void paintLabels(QPainter& p, const DisplayState& s, const QRegion& region) {
    const TicketLabels& l = s.labels;
    if (!l.visible)
        return;
    const QFont number = DisplayScene::labelFont(TicketLabelsPort::Face::Number);
    p.setPen(QPen(QBrush(l.colour), 1));
    for (int n = 1; n <= kFareCells; ++n) {
        const QRect r = DisplayScene::labelRect(n);
        if (!region.intersects(r) || l.caption(n).isEmpty())
            continue;
        p.setFont(n == 1 ? DisplayScene::labelFont(l.labelOneFace) : number);
        // Each label is a window of its own: its text goes no further.
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.drawText(r, Qt::AlignCenter | Qt::TextForceLeftToRight, l.caption(n));
        p.restore();
    }
}

} // namespace

QFont DisplayScene::labelFont(TicketLabelsPort::Face face) {
    QFont f(face == TicketLabelsPort::Face::PGothic ? DisplayFonts::pGothic()
                                                    : DisplayFonts::numberLabels());
    f.setPointSizeF(9.75);
    return f;
}

QRect DisplayScene::cellRect(const DisplayState& state, int cell) {
    return {cellX(cell), cellY(cell), state.cell(cell).size().width(),
            state.cell(cell).size().height()};
}

QRect DisplayScene::labelRect(int label) {
    return {labelX(label), labelY(label), kLabelWidth, kLabelHeight};
}

QRect DisplayScene::stopNameRect() {
    return {kChimeiX, kChimeiY, Chimei::FrameWidth, Chimei::FrameHeight};
}

int DisplayScene::cellAt(const DisplayState& state, QPoint point) {
    // The cells stand in front of the labels, the later ones in front.
    for (int n = kFareCells; n >= 1; --n)
        if (cellRect(state, n).contains(point))
            return n;
    return 0;
}

bool DisplayScene::elementAt(const DisplayState& state, QPoint point) {
    if (cellAt(state, point) != 0 || stopNameRect().contains(point))
        return true;
    if (state.labels.visible)
        for (int n = 1; n <= kFareCells; ++n)
            if (labelRect(n).contains(point))
                return true;
    return false;
}

void DisplayScene::paint(QPainter& p, const DisplayState& s, const QRegion& region, int parts) {
    DisplayFonts::install();
    // The cells cover what lies under them: the face is drawn only where
    // none stands, so a step that changes only the cells draws nothing else.
    QRegion cells;
    for (int n = 1; n <= kFareCells; ++n)
        cells += cellRect(s, n);
    QRegion face = region - cells;
    if (!(parts & StopName))
        face -= stopNameRect();
    if (!face.isEmpty()) {
        p.save();
        p.setClipRegion(face, Qt::IntersectClip);
        paintPicture(p, s);
        paintLabels(p, s, face);
        p.restore();
    }
    for (int n = 1; n <= kFareCells; ++n)
        if (region.intersects(cellRect(s, n)))
            s.cell(n).paint(p, QPoint(cellX(n), cellY(n)));
    const QRect line = stopNameRect();
    if ((parts & StopName) && region.intersects(line)) {
        p.save();
        p.translate(line.topLeft());
        p.setClipRect(QRect(QPoint(), line.size()), Qt::IntersectClip);
        s.stopName.paint(p, (region.boundingRect() & line).translated(-line.topLeft()));
        p.restore();
    }
}

void DisplayScene::drawInto(QImage& target, QPoint at, const DisplayState& state, int scale) {
    if (scale <= 1) {
        QPainter p(&target);
        p.translate(at);
        paint(p, state, QRegion(QRect(QPoint(), kSize)));
        return;
    }
    const QImage one = image(state, 1);
    const QImage::Format f = target.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
        f != QImage::Format_ARGB32_Premultiplied) {
        QPainter p(&target);
        p.drawImage(QRect(at, kSize * scale), one);
        return;
    }
    // Each pixel becomes a square of its own colour, never a blend.
    for (int y = 0; y < one.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(one.constScanLine(y));
        for (int dy = 0; dy < scale; ++dy) {
            auto* out = reinterpret_cast<QRgb*>(target.scanLine(at.y() + y * scale + dy)) + at.x();
            for (int x = 0; x < one.width(); ++x)
                std::fill_n(out + x * scale, scale, in[x]);
        }
    }
}

QImage DisplayScene::image(const DisplayState& state, int scale) {
    scale = std::clamp(scale, 1, 8);
    QImage out(kSize * scale, QImage::Format_RGB32);
    drawInto(out, QPoint(), state, scale);
    return out;
}
