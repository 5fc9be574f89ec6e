/*
 * Replays a planned trip and feeds the encoder its picture and sound in step. For each frame the
 * trip's clock is advanced, which lets the scheduled presses act, then the sound is mixed up to
 * the frame's time and the changed parts of the display are drawn and written. Sounds that start
 * or stop in between call back into start and cut, which first mix up to that moment. An encoder
 * failure is kept in failed_ and ends the recording. Finishing the encoder is left to the caller.
 */
#include "TripRecorder.h"
#include "TripPanel.h"

#include "display/DisplayScene.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Sample frames mixed and handed over at a time.
constexpr int kMixFrames = 4096;
} // namespace

// Both images must hold 32-bit pixels, since rows are read and written as QRgb. The area is cut to
// the source, and rows below the target's end are dropped.
void CopyScaled(const QImage& source, const QRect& area, QImage& target, QPoint at, int scale) {
    const QRect r = area & source.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int dy = 0; dy < scale; ++dy) {
            const int row = at.y() + y * scale + dy;
            if (row >= target.height())
                break;
            auto* out = reinterpret_cast<QRgb*>(target.scanLine(row)) + at.x();
            // Only columns that fit whole are copied. With a target 1000 wide, at x 0 and scale 3,
            // last is at most 332, which fills pixels 0 to 998.
            const int last = std::min(r.right(), (target.width() - at.x()) / scale - 1);
            for (int x = r.left(); x <= last; ++x)
                std::fill_n(out + x * scale, scale, in[x]);
        }
    }
}

QSize FrameCanvas::frameSize(int scale, bool even, QSize beside) {
    QSize s(DisplayScene::kSize.width() + beside.width(),
            std::max(DisplayScene::kSize.height(), beside.height()));
    s *= scale;
    // Rounds up to even: 481 becomes 482, while 480 stays 480.
    if (even)
        s = QSize((s.width() + 1) / 2 * 2, (s.height() + 1) / 2 * 2);
    return s;
}

FrameCanvas::FrameCanvas(int scale, QSize frameSize)
    : scale_(scale), one_(DisplayScene::kSize, QImage::Format_RGB32),
      frame_(frameSize, QImage::Format_RGB32) {
    one_.fill(Qt::black);
    frame_.fill(Qt::black);
}

void FrameCanvas::draw(const DisplayState& state, const QRegion& area) {
    const QRegion inside = area & QRect(QPoint(), DisplayScene::kSize);
    if (inside.isEmpty())
        return;
    {
        // As the window paints an update: only the area, clipped to it.
        QPainter p(&one_);
        p.setClipRegion(inside);
        DisplayScene::paint(p, state, inside);
    }
    // one_ keeps the whole picture at scale 1, so only the rectangles just painted need enlarging
    // into the frame.
    for (const QRect& r : inside)
        CopyScaled(one_, r, frame_, QPoint(), scale_);
}

TripRecorder::TripRecorder(int sampleRate)
    : sound_(sampleRate), buffer_(static_cast<size_t>(kMixFrames) * OfflineSound::kOutChannels) {}

// Does nothing before record has set the encoder, after a failure, or when the mix already stands
// at or past the frame. The chunks keep each mix within buffer_.
void TripRecorder::mixTo(std::int64_t frame) {
    while (encoder_ && !failed_ && sound_.position() < frame) {
        const int n =
            static_cast<int>(std::min<std::int64_t>(kMixFrames, frame - sound_.position()));
        sound_.mix(buffer_.data(), n);
        if (!encoder_->writeAudio(buffer_.data(), n))
            failed_ = encoder_->error();
    }
}

// What played until now must be mixed before the channel changes, or the new clip would begin too
// early. At 48000 samples a second, a start at 33 ms falls on sample frame 1584.
void TripRecorder::start(int channel, std::unique_ptr<OfflineClip> clip) {
    if (clock_)
        mixTo(clock_->nowMs() * sound_.rate() / 1000);
    sound_.play(channel, std::move(clip));
}

void TripRecorder::cut(int channel) {
    if (clock_)
        mixTo(clock_->nowMs() * sound_.rate() / 1000);
    sound_.play(channel, nullptr);
}

std::optional<QString> TripRecorder::record(TripRig& rig, VideoEncoder& encoder,
                                            const TripPlan& plan, const QString& routeText,
                                            const FrameChoices& c, TripPanel* panel,
                                            const Progress& progress,
                                            const volatile std::sig_atomic_t& cancel) {
    HeadlessDisplay& d = rig.display;
    SimulatedClock& clock = d.tripClock();
    clock_ = &clock;
    encoder_ = &encoder;
    // The presses are captured by value but the route text, display and clock by reference, so
    // those must outlive the scheduled calls.
    for (const TripPress& p : plan.presses)
        clock.schedule(p.atMs, [&d, p, &routeText, panel, &clock] {
            if (panel)
                panel->pressed(p, clock.nowMs());
            MakePress(d, p, routeText);
        });

    FrameCanvas canvas(
        c.scale, FrameCanvas::frameSize(c.scale, c.evenSize, panel ? panel->size() : QSize(0, 0)));
    const QPoint panelAt(DisplayScene::kSize.width() * c.scale, 0);
    // The pending changes are dropped because the whole display is drawn next.
    d.takeChanged();
    canvas.draw(d.state(), QRect(QPoint(), DisplayScene::kSize));
    const qint64 frames = framesOf(plan.endMs, c.fps);
    const int rate = sound_.rate();
    for (qint64 i = 0; i < frames; ++i) {
        if (cancel)
            return QStringLiteral("cancelled");
        // Frame i shows the trip at i / fps s: what happened up to its
        // whole millisecond, the name where its scroll stands at that instant.
        const double t = double(i) * 1000.0 / c.fps;
        clock.advanceTo(i * 1000 / c.fps);
        // This comes after the clock's advance, so that sounds begun within the frame have split
        // the mix at their own times. Frame 1 at 30 fps has the clock at 33 ms and, at 48000, the
        // mix at 1600.
        mixTo(i * rate / c.fps);
        d.scrollToTripTime(t);
        canvas.draw(d.state(), d.takeChanged());
        if (panel)
            panel->draw(canvas.frame(), panelAt, c.scale, static_cast<qint64>(t));
        if (!failed_ && !encoder.writeFrame(canvas.frame()))
            failed_ = encoder.error();
        if (failed_)
            return failed_;
        if (progress)
            progress(static_cast<qint64>(t), d.routeState().currentStop());
    }
    // The sound runs on to the end of the last frame, so both streams have the same length.
    mixTo(frames * rate / c.fps);
    if (failed_)
        return failed_;
    // The same presses at the same times must have made the same trip.
    const auto shown = [](const std::vector<TripEvent>& events) {
        std::vector<std::pair<qint64, int>> out;
        for (const TripEvent& e : events)
            if (e.kind == TripEvent::Kind::StopShown)
                out.emplace_back(e.atMs, e.number);
        return out;
    };
    // Only the time and number of each stop shown are compared; other kinds of event do not count.
    if (shown(d.events()) != shown(plan.events))
        return QStringLiteral("the recorded trip went otherwise than the planned one");
    return std::nullopt;
}
