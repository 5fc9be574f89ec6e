#include "display/ChimeiCtl_DX.h"

#include "display/ChimeiLayout.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The inner frame reaches two pixels below the line, out of sight.
constexpr int InnerFrameHeight = 58;

QRgb toRgb(ColorRef c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

// Picture2, the frame, showing the line's text surface (Picture1). The
// surface keeps what is drawn on it, so all a scroll cycle does is move its
// left edge and repaint the frame; the frame draws only the part of the
// surface that lies in it.
class ChimeiFrame : public QWidget {
public:
    ChimeiFrame(QWidget* parent, const StopNameLine& line) : QWidget(parent), line_(line) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (copyToWindow(e->region()))
            return;
        QPainter p(this);
        line_.paint(p, e->rect());
    }

private:
    // A scroll cycle repaints the frame 60 times a second. Opening a painter
    // on the window's image costs more than the copy itself, so when the
    // frame is painted straight into a plain 32-bit window image the rows are
    // copied there; a grab, a scaled screen or any other target takes the
    // painter.
    bool copyToWindow(const QRegion& region) {
        if (sharedPainter())
            return false;
        QPoint offset;
        QPaintDevice* device = redirected(&offset);
        if (!device || device->devType() != QInternal::Image)
            return false;
        auto* target = static_cast<QImage*>(device);
        const QImage::Format f = target->format();
        if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
             f != QImage::Format_ARGB32_Premultiplied) ||
            target->devicePixelRatio() != 1.0)
            return false;
        const QImage& canvas = line_.textImage();
        const QRect surface = line_.surfaceRect();
        const QRgb back = toRgb(line_.BackColor());
        // The region is in frame coordinates; the window image holds the
        // frame at -offset.
        const QRect inTarget = target->rect().translated(offset);
        for (const QRect& r0 : region) {
            const QRect r = r0 & inTarget;
            if (r.isEmpty())
                continue;
            const int from = std::max(r.left(), surface.left());
            const int to = std::min(r.right(), surface.right());
            for (int y = r.top(); y <= r.bottom(); ++y) {
                QRgb* out = reinterpret_cast<QRgb*>(target->scanLine(y - offset.y()));
                const auto at = [&](int x) { return out + (x - offset.x()); };
                if (from > to || y < surface.top() || y > surface.bottom()) {
                    std::fill(at(r.left()), at(r.right() + 1), back);
                    continue;
                }
                const QRgb* in =
                    reinterpret_cast<const QRgb*>(canvas.constScanLine(y - surface.top()));
                std::fill(at(r.left()), at(from), back);
                std::copy(in + (from - surface.left()), in + (to + 1 - surface.left()), at(from));
                std::fill(at(to + 1), at(r.right() + 1), back);
            }
        }
        return true;
    }

    const StopNameLine& line_;
};

ChimeiCtl_DX::ChimeiCtl_DX(QWidget* parent, std::unique_ptr<ChimeiClock> clock, StopNameLine* line)
    : QWidget(parent), own_(line ? nullptr : std::make_unique<StopNameLine>()),
      line_(line ? line : own_.get()), frame_(new ChimeiFrame(this, *line_)),
      clock_(clock ? std::move(clock) : std::make_unique<ChimeiQtClock>()) {
    setFixedSize(Chimei::FrameWidth, Chimei::FrameHeight);
    frame_->setGeometry(0, 0, Chimei::FrameWidth, InnerFrameHeight);
    clock_->setHandler([this] { scrollCycle(); });
}

ChimeiCtl_DX::~ChimeiCtl_DX() {
    clock_->cancel();
    clock_->setHandler({});
}

void ChimeiCtl_DX::setBackColor(ColorRef color) {
    line_->setBackColor(color);
    Refresh();
}

void ChimeiCtl_DX::ReadProperties(const QVariantHash& bag) {
    line_->ReadProperties(bag);
    Refresh();
}

void ChimeiCtl_DX::SetChimei(const QString& name) {
    nameSet(line_->SetChimei(name));
}

void ChimeiCtl_DX::nameSet(StopNameLine::Shown shown) {
    Refresh();
    switch (shown) {
    case StopNameLine::Shown::Blank:
        // A running scroll goes on moving the blank surface until the next name.
        return;
    case StopNameLine::Shown::Still:
        scrollStop_ = true;
        return;
    case StopNameLine::Shown::Scrolls:
        scrollStop_ = false;
        startScroll();
        return;
    }
}

void ChimeiCtl_DX::Refresh() {
    frame_->update();
}

void ChimeiCtl_DX::holdAtStart() {
    clock_->cancel();
    scroller_.stop();
    scrollStop_ = true;
    placeText(0.0f);
}

void ChimeiCtl_DX::startScroll() {
    scroller_.start();
    nextWakeMs_ = clock_->nowMs();
    clock_->wakeAt(nextWakeMs_);
}

void ChimeiCtl_DX::scrollCycle() {
    const ChimeiScroller::Step step = scroller_.cycle(
        {line_->Speed(), line_->ScrollStartWait(), scrollStop_, line_->textWidth()});
    placeText(step.leftEdge, true);
    const double now = clock_->nowMs();
    switch (step.next) {
    case ChimeiScroller::Next::Frame:
        // Keep the cadence of the display frames; after a stall start afresh
        // instead of running the missed cycles in a burst.
        nextWakeMs_ += ChimeiScroller::CycleMs;
        if (nextWakeMs_ < now)
            nextWakeMs_ = now + ChimeiScroller::CycleMs;
        clock_->wakeAt(nextWakeMs_);
        break;
    case ChimeiScroller::Next::Pause:
        nextWakeMs_ = now + step.pauseMs;
        clock_->wakeAt(nextWakeMs_);
        break;
    case ChimeiScroller::Next::Ended:
        break;
    }
}

void ChimeiCtl_DX::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

bool ChimeiCtl_DX::placeText(float left, bool paintNow) {
    const QRect before = line_->surfaceRect();
    if (!line_->placeText(left))
        return false;
    // The part of the frame that changes: where the surface was and where it
    // goes.
    const QRect changed = (before | line_->surfaceRect()) & frame_->rect();
    if (changed.isEmpty())
        return false;
    // A scroll cycle is the frame of the display: it paints at once, as a
    // queued update would cost one more pass of the event loop.
    if (paintNow)
        frame_->repaint(changed);
    else
        frame_->update(changed);
    return true;
}
