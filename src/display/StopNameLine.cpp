#include "display/StopNameLine.h"

#include "companion/TextB.h"
#include "display/ChimeiLayout.h"
#include "display/ChimeiScroll.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr ColorRef DefaultBackColor = RGB(128, 128, 128);
constexpr ColorRef DefaultForeColor = RGB(255, 190, 0);
constexpr qint16 DefaultSpeed = 5;
constexpr qint32 DefaultScrollStartWait = 1500;
constexpr qint16 DefaultAppearance = 1;
constexpr ColorRef DefaultTsugiwaColor = RGB(255, 185, 121);

// The text surface stands one pixel above the frame's top, so the top row of
// every dot is hidden.
constexpr int TextTop = -1;
// A name wider than this is cut at its right end: 600 cells hold a name of
// 1,200 bytes, far more than a stop name, and keep the surface at a few MB.
constexpr int MaxTextWidth = 600 * Chimei::CellWidth;

QRgb toRgb(ColorRef c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

StopNameLine::StopNameLine()
    : backColor_(DefaultBackColor), foreColor_(DefaultForeColor), speed_(DefaultSpeed),
      scrollStartWait_(DefaultScrollStartWait), mode_(0), appearance_(DefaultAppearance),
      fontMode_(0), fontBold_(false), tsugiwaMode_(0), tsugiwaColor_(DefaultTsugiwaColor),
      tsugiwaFontMode_(0), tsugiwaBold_(false) {
    resetCanvas(Chimei::FrameWidth);
}

void StopNameLine::resetCanvas(int width) {
    if (canvas_.width() != width)
        canvas_ = QImage(width, Chimei::FrameHeight, QImage::Format_RGB32);
    fill();
}

void StopNameLine::fill() {
    canvas_.fill(toRgb(backColor_));
}

void StopNameLine::setBackColor(ColorRef color) {
    backColor_ = color;
    fill();
}

void StopNameLine::setFontBold(bool bold) {
    fontBold_ = bold;
    sampler_.setBold(bold);
}

void StopNameLine::setTsugiwaMode(int mode) {
    tsugiwaMode_ = (mode < 0 || mode > 2) ? 0 : qint16(mode);
}

QStringList StopNameLine::persistedKeys() {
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

void StopNameLine::ReadProperties(const QVariantHash& bag) {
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

QList<QPair<QString, QVariant>> StopNameLine::WriteProperties() const {
    const QStringList keys = persistedKeys();
    const QVariant values[] = {backColor_,   foreColor_,    speed_,           scrollStartWait_,
                               mode_,        appearance_,   fontMode_,        fontBold_,
                               tsugiwaMode_, tsugiwaColor_, tsugiwaFontMode_, tsugiwaBold_};
    QList<QPair<QString, QVariant>> out;
    for (int i = 0; i < keys.size(); ++i)
        out.append({keys[i], values[i]});
    return out;
}

StopNameLine::Shown StopNameLine::SetChimei(const QString& name) {
    // "1番線" cut into 2-byte units would split 番 and lose it with all after.
    const UnitText text = ToUnits(name);
    fill();
    scrolls_ = false;
    // The empty text blanks the surface and leaves a running scroll to move
    // it until the next name.
    if (text.text.isEmpty())
        return Shown::Blank;

    const int n = text.byteLength();
    const int c = n / 2;
    placeText(c < 9 ? 0.0f : float(Chimei::FrameWidth));
    const bool prefix = tsugiwaMode_ != 0;
    const Chimei::Layout layout = Chimei::layoutFor(c, prefix);
    resetCanvas(std::min(layout.surfaceWidth, MaxTextWidth));
    if (prefix)
        DrawTsugiwa();

    // Units beyond the surface's right end would leave no dot; the first few
    // hundred characters hold every unit that can still be seen.
    const qint64 width = textWidth();
    for (int i = 1; i <= text.units(); ++i) {
        const qint64 x = layout.start + qint64(layout.pitch) * (i - 1);
        if (x >= width)
            break;
        DrawDot54(qint32(x), 0, text.unit(i));
    }

    if (!Chimei::scrolls(n, prefix))
        return Shown::Still;
    scrolls_ = true;
    speed_ = ChimeiScroller::startSpeed(speed_);
    return Shown::Scrolls;
}

void StopNameLine::chooseUnitFace(const QString& unit) {
    sampler_.setFace(Chimei::faceForUnit(fontMode_, Chimei::firstCode(unit)));
    sampler_.setBold(fontBold_);
}

void StopNameLine::DrawDot54(qint32 X, qint32 Y, const QString& strText) {
    sampler_.clear();
    if (strText.isEmpty())
        return;
    const QString unit = Chimei::replaceUnit(strText);
    chooseUnitFace(unit);
    sampler_.draw(unit);
    sampleInto(X, Y, foreColor_);
}

void StopNameLine::dot(qint64 x, qint64 y, QRgb color) {
    for (qint64 row = y; row < y + 2; ++row) {
        if (row < 0 || row >= canvas_.height())
            continue;
        auto* line = reinterpret_cast<QRgb*>(canvas_.scanLine(int(row)));
        for (qint64 col = x; col < x + 2; ++col)
            if (col >= 0 && col < canvas_.width())
                line[col] = color;
    }
}

void StopNameLine::sampleInto(int x, int y, ColorRef color) {
    const QRgb rgb = toRgb(color);
    sampler_.forEachDot([&](int i, int j) { dot(qint64(x) + 3 * i, qint64(y) + 3 * j, rgb); });
}

void StopNameLine::DrawTsugiwa() {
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

bool StopNameLine::placeText(float left) {
    textLeft_ = left;
    // The surface sits on whole pixels; a position far outside the frame is
    // as invisible as any other, so it is held within the widget range.
    const int x = int(std::clamp(std::floor(double(left)), -1e8, 1e8));
    if (x == shownX_)
        return false;
    shownX_ = x;
    return true;
}

float StopNameLine::leftAt(double ms) const {
    if (!scrolls_)
        return textLeft_;
    // The window's timer runs the first cycle as the name is set, then one
    // a display frame, and waits the start wait each time the name has left.
    ChimeiScroller scroller;
    scroller.start();
    const ChimeiScroller::Inputs in{speed_, scrollStartWait_, false, textWidth()};
    if (ms < 0)
        return float(Chimei::FrameWidth);
    double t = 0;
    // Each time the name has left, the scroll starts again from the right
    // edge exactly as the time before: from the second such start on, a time
    // whole rounds later is the same moment. Half an hour is still added up
    // cycle by cycle, as the window's timer does; a time beyond that (a day,
    // a year) is taken back by whole rounds, so that it costs no more.
    constexpr double kCountedMs = 30 * 60 * 1000;
    std::optional<double> firstRound;
    ChimeiScroller::Step step = scroller.cycle(in);
    for (;;) {
        const double next = step.next == ChimeiScroller::Next::Frame ? t + ChimeiScroller::CycleMs
                                                                     : t + step.pauseMs;
        if (step.next == ChimeiScroller::Next::Ended || next > ms)
            return step.leftEdge;
        if (step.next == ChimeiScroller::Next::Pause) {
            if (!firstRound)
                firstRound = next;
            else if (const double round = next - *firstRound; round > 0 && ms - next > kCountedMs)
                ms = next + std::fmod(ms - next, round);
        }
        t = next;
        step = scroller.cycle(in);
    }
}

QRect StopNameLine::surfaceRect() const {
    return {shownX_, TextTop, canvas_.width(), canvas_.height()};
}

void StopNameLine::paint(QPainter& p, const QRect& area) const {
    const QRect surface = surfaceRect();
    const QRect shown = surface & area;
    const QColor back(toRgb(backColor_));
    if (shown.isEmpty()) {
        p.fillRect(area, back);
        return;
    }
    p.drawImage(shown.topLeft(), canvas_, shown.translated(-surface.topLeft()));
    // The frame shows through left and right of the surface and below it.
    if (area.left() < shown.left())
        p.fillRect(QRect(area.left(), area.top(), shown.left() - area.left(), area.height()), back);
    if (area.right() > shown.right())
        p.fillRect(
            QRect(shown.right() + 1, area.top(), area.right() - shown.right(), area.height()),
            back);
    if (area.bottom() > shown.bottom())
        p.fillRect(
            QRect(shown.left(), shown.bottom() + 1, shown.width(), area.bottom() - shown.bottom()),
            back);
}
