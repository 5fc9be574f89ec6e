#include "display/ChimeiCtl_DX.h"

#include "companion/TextB.h"
#include "display/ChimeiLayout.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr ColorRef DefaultBackColor = RGB(128, 128, 128);
constexpr ColorRef DefaultForeColor = RGB(255, 190, 0);
constexpr qint16 DefaultSpeed = 5;
constexpr qint32 DefaultScrollStartWait = 1500;
constexpr qint16 DefaultAppearance = 1;
constexpr ColorRef DefaultTsugiwaColor = RGB(255, 185, 121);

// The inner frame reaches two pixels below the line, out of sight.
constexpr int InnerFrameHeight = 58;
// The text surface stands one pixel above the frame's top, so the top row of
// every dot is hidden.
constexpr int TextTop = -1;
// A name wider than this is cut at its right end: 600 cells hold a name of
// 1,200 bytes, far more than a stop name, and keep the surface at a few MB.
constexpr int MaxTextWidth = 600 * Chimei::CellWidth;

constexpr double CycleMs = 1000.0 / ChimeiCtl_DX::CyclesPerSecond;

QRgb toRgb(ColorRef c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

// Picture2, the frame, with Picture1, the text surface, inside it. The text
// surface keeps what is drawn on it, so all a scroll cycle does is change its
// left edge and repaint the frame; the frame draws only the part of the
// surface that lies in it.
class ChimeiFrame : public QWidget {
public:
    explicit ChimeiFrame(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    const QImage& canvas() const { return canvas_; }
    int shownX() const { return shownX_; }

    void setBack(ColorRef back) {
        back_ = toRgb(back);
        update();
    }

    void reset(int width, ColorRef back) {
        if (canvas_.width() != width)
            canvas_ = QImage(width, Chimei::FrameHeight, QImage::Format_RGB32);
        fill(back);
    }

    void fill(ColorRef back) {
        canvas_.fill(toRgb(back));
        update();
    }

    // Returns the part of the frame that changes when the surface moves to
    // `x`: where it was and where it goes. Empty when it stays on its pixel.
    QRect showAt(int x) {
        if (x == shownX_)
            return {};
        const QRect before = surfaceRect();
        shownX_ = x;
        return (before | surfaceRect()) & rect();
    }

    // A 2 x 2 lamp dot with its top left at (x, y); clipped to the surface.
    void dot(qint64 x, qint64 y, QRgb color) {
        for (qint64 row = y; row < y + 2; ++row) {
            if (row < 0 || row >= canvas_.height())
                continue;
            auto* line = reinterpret_cast<QRgb*>(canvas_.scanLine(int(row)));
            for (qint64 col = x; col < x + 2; ++col)
                if (col >= 0 && col < canvas_.width())
                    line[col] = color;
        }
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        const QRect surface = surfaceRect();
        if (copyToWindow(e->region(), surface))
            return;
        QPainter p(this);
        const QRect area = e->rect();
        const QRect shown = surface & area;
        if (shown.isEmpty()) {
            p.fillRect(area, QColor(back_));
            return;
        }
        p.drawImage(shown.topLeft(), canvas_, shown.translated(-surface.topLeft()));
        // The frame shows through left and right of the surface and below it.
        const QColor back(back_);
        if (area.left() < shown.left())
            p.fillRect(QRect(area.left(), area.top(), shown.left() - area.left(), area.height()),
                       back);
        if (area.right() > shown.right())
            p.fillRect(
                QRect(shown.right() + 1, area.top(), area.right() - shown.right(), area.height()),
                back);
        if (area.bottom() > shown.bottom())
            p.fillRect(QRect(shown.left(), shown.bottom() + 1, shown.width(),
                             area.bottom() - shown.bottom()),
                       back);
    }

private:
    QRect surfaceRect() const { return {shownX_, TextTop, canvas_.width(), canvas_.height()}; }

    // A scroll cycle repaints the frame 60 times a second. Opening a painter
    // on the window's image costs more than the copy itself, so when the
    // frame is painted straight into a plain 32-bit window image the rows are
    // copied there; a grab, a scaled screen or any other target takes the
    // painter.
    bool copyToWindow(const QRegion& region, const QRect& surface) {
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
                    std::fill(at(r.left()), at(r.right() + 1), back_);
                    continue;
                }
                const QRgb* in =
                    reinterpret_cast<const QRgb*>(canvas_.constScanLine(y - surface.top()));
                std::fill(at(r.left()), at(from), back_);
                std::copy(in + (from - surface.left()), in + (to + 1 - surface.left()), at(from));
                std::fill(at(to + 1), at(r.right() + 1), back_);
            }
        }
        return true;
    }

    QImage canvas_;
    QRgb back_ = 0;
    int shownX_ = 0;
};

ChimeiCtl_DX::ChimeiCtl_DX(QWidget* parent, std::unique_ptr<ChimeiClock> clock)
    : QWidget(parent), backColor_(DefaultBackColor), foreColor_(DefaultForeColor),
      speed_(DefaultSpeed), scrollStartWait_(DefaultScrollStartWait), mode_(0),
      appearance_(DefaultAppearance), fontMode_(0), fontBold_(false), tsugiwaMode_(0),
      tsugiwaColor_(DefaultTsugiwaColor), tsugiwaFontMode_(0), tsugiwaBold_(false),
      frame_(new ChimeiFrame(this)),
      clock_(clock ? std::move(clock) : std::make_unique<ChimeiQtClock>()) {
    setFixedSize(Chimei::FrameWidth, Chimei::FrameHeight);
    frame_->setGeometry(0, 0, Chimei::FrameWidth, InnerFrameHeight);
    frame_->reset(Chimei::FrameWidth, backColor_);
    setBackColor(backColor_);
    clock_->setHandler([this] { scrollCycle(); });
}

ChimeiCtl_DX::~ChimeiCtl_DX() {
    clock_->cancel();
    clock_->setHandler({});
}

void ChimeiCtl_DX::setBackColor(ColorRef color) {
    backColor_ = color;
    frame_->fill(color);
    frame_->setBack(color);
}

void ChimeiCtl_DX::setFontBold(bool bold) {
    fontBold_ = bold;
    sampler_.setBold(bold);
}

void ChimeiCtl_DX::setTsugiwaMode(int mode) {
    tsugiwaMode_ = (mode < 0 || mode > 2) ? 0 : qint16(mode);
}

QStringList ChimeiCtl_DX::persistedKeys() {
    return {QStringLiteral("BackColor"),
            QStringLiteral("ForeColor"),
            QStringLiteral("Speed"),
            QStringLiteral("ScrollStartWait"),
            QStringLiteral("Mode"),
            QStringLiteral("Appearance"),
            QStringLiteral("FontMode"),
            QStringLiteral("FontBold"),
            QStringLiteral("TsugiwaMode"),
            QStringLiteral("TsugiwaColor"),
            QStringLiteral("TsugiwaFontMode"),
            QStringLiteral("TsugiwaBold")};
}

void ChimeiCtl_DX::ReadProperties(const QVariantHash& bag) {
    const auto num = [&](const char* key, qint64 def) {
        return bag.value(QLatin1String(key), def).toLongLong();
    };
    const auto flag = [&](const char* key) {
        return bag.value(QLatin1String(key), false).toBool();
    };
    setBackColor(ColorRef(num("BackColor", DefaultBackColor)));
    foreColor_ = ColorRef(num("ForeColor", DefaultForeColor));
    speed_ = qint16(num("Speed", DefaultSpeed));
    scrollStartWait_ = qint32(num("ScrollStartWait", DefaultScrollStartWait));
    mode_ = qint16(num("Mode", 0));
    appearance_ = qint16(num("Appearance", DefaultAppearance));
    fontMode_ = qint16(num("FontMode", 0));
    setFontBold(flag("FontBold"));
    // Taken as stored: only a property write corrects an out-of-range mode.
    tsugiwaMode_ = qint16(num("TsugiwaMode", 0));
    tsugiwaColor_ = ColorRef(num("TsugiwaColor", DefaultTsugiwaColor));
    tsugiwaFontMode_ = qint16(num("TsugiwaFontMode", 0));
    tsugiwaBold_ = flag("TsugiwaBold");
}

QList<QPair<QString, QVariant>> ChimeiCtl_DX::WriteProperties() const {
    const QStringList keys = persistedKeys();
    const QVariant values[] = {backColor_,   foreColor_,    speed_,           scrollStartWait_,
                               mode_,        appearance_,   fontMode_,        fontBold_,
                               tsugiwaMode_, tsugiwaColor_, tsugiwaFontMode_, tsugiwaBold_};
    QList<QPair<QString, QVariant>> out;
    for (int i = 0; i < keys.size(); ++i)
        out.append({keys[i], values[i]});
    return out;
}

int ChimeiCtl_DX::textWidth() const {
    return frame_->canvas().width();
}

const QImage& ChimeiCtl_DX::textImage() const {
    return frame_->canvas();
}

void ChimeiCtl_DX::SetChimei(const QString& name) {
    // "1番線" cut into 2-byte units would split 番 and lose it with all after.
    const QString text = PadToUnits(name);
    frame_->fill(backColor_);
    frame_->setBack(backColor_);
    // The empty text blanks the line and leaves a running scroll to move the
    // blank surface until the next name.
    if (text.isEmpty()) {
        Refresh();
        return;
    }

    const int n = LenB_ASCII(text);
    const int c = n / 2;
    placeText(c < 9 ? 0.0f : float(Chimei::FrameWidth));
    const bool prefix = tsugiwaMode_ != 0;
    const Chimei::Layout layout = Chimei::layoutFor(c, prefix);
    frame_->reset(std::min(layout.surfaceWidth, MaxTextWidth), backColor_);
    if (prefix)
        DrawTsugiwa();

    // Units beyond the surface's right end would leave no dot; the first few
    // hundred characters hold every unit that can still be seen.
    const int units = (n + 1) / 2;
    const qint64 width = textWidth();
    const QString head = text.left(2 * (MaxTextWidth / Chimei::CellWidth) + 8);
    for (int i = 1; i <= units; ++i) {
        const qint64 x = layout.start + qint64(layout.pitch) * (i - 1);
        if (x >= width)
            break;
        DrawDot54(qint32(x), 0, MidB_ASCII(head, 2 * i - 1, 2));
    }

    scrollStop_ = true;
    if (Chimei::scrolls(n, prefix)) {
        scrollStop_ = false;
        startScroll();
    } else {
        Refresh();
    }
}

void ChimeiCtl_DX::chooseUnitFace(const QString& unit) {
    sampler_.setFace(Chimei::faceForUnit(fontMode_, Chimei::firstCode(unit)));
    sampler_.setBold(fontBold_);
}

void ChimeiCtl_DX::DrawDot54(qint32 X, qint32 Y, const QString& strText) {
    sampler_.clear();
    if (strText.isEmpty())
        return;
    const QString unit = Chimei::replaceUnit(strText);
    chooseUnitFace(unit);
    sampler_.draw(unit);
    sampleInto(X, Y, foreColor_);
}

void ChimeiCtl_DX::sampleInto(int x, int y, ColorRef color) {
    const QRgb rgb = toRgb(color);
    sampler_.forEachDot(
        [&](int i, int j) { frame_->dot(qint64(x) + 3 * i, qint64(y) + 3 * j, rgb); });
}

void ChimeiCtl_DX::DrawTsugiwa() {
    sampler_.clear();
    sampler_.setPixelSize(ChimeiSampler::EmPixels);
    sampler_.setDrawY(0);
    sampler_.setBold(tsugiwaBold_);
    if (const auto face = Chimei::faceForTsugi(tsugiwaFontMode_))
        sampler_.setFace(*face);
    sampler_.draw(QStringLiteral("次"));
    sampleInto(0, 0, tsugiwaColor_);

    sampler_.clear();
    if (tsugiwaMode_ == 1) {
        // A smaller "は" standing on the same base line as "次".
        sampler_.setPixelSize(ChimeiSampler::SmallEmPixels);
        sampler_.setDrawY(4);
    } else {
        sampler_.setPixelSize(ChimeiSampler::EmPixels);
        sampler_.setDrawY(0);
    }
    if (const auto face = Chimei::faceForHa(tsugiwaFontMode_))
        sampler_.setFace(*face);
    sampler_.setBold(tsugiwaBold_);
    sampler_.draw(QStringLiteral("は"));
    sampleInto(Chimei::CellWidth, 0, tsugiwaColor_);

    sampler_.setPixelSize(ChimeiSampler::EmPixels);
    sampler_.setDrawY(0);
    sampler_.setBold(false);
}

void ChimeiCtl_DX::Refresh() {
    frame_->update();
}

void ChimeiCtl_DX::startScroll() {
    Refresh();
    speed_ = ChimeiScroller::startSpeed(speed_);
    scroller_.start();
    nextWakeMs_ = clock_->nowMs();
    clock_->wakeAt(nextWakeMs_);
}

void ChimeiCtl_DX::scrollCycle() {
    const ChimeiScroller::Step step =
        scroller_.cycle({speed_, scrollStartWait_, scrollStop_, textWidth()});
    placeText(step.leftEdge, true);
    const double now = clock_->nowMs();
    switch (step.next) {
    case ChimeiScroller::Next::Frame:
        // Keep the cadence of the display frames; after a stall start afresh
        // instead of running the missed cycles in a burst.
        nextWakeMs_ += CycleMs;
        if (nextWakeMs_ < now)
            nextWakeMs_ = now + CycleMs;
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
    textLeft_ = left;
    // The surface sits on whole pixels; a position far outside the frame is
    // as invisible as any other, so it is held within the widget range.
    const double x = std::clamp(std::floor(double(left)), -1e8, 1e8);
    const QRect changed = frame_->showAt(int(x));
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
