#include "TripRecorder.h"

#include "display/DisplayScene.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Sample frames mixed and handed over at a time.
constexpr int kMixFrames = 4096;
} // namespace

QSize FrameCanvas::frameSize(int scale, bool even) {
    QSize s = DisplayScene::kSize * scale;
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
    // Each pixel a square of its own colour, never a blend.
    for (const QRect& r : inside) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(one_.constScanLine(y));
            for (int dy = 0; dy < scale_; ++dy) {
                auto* out = reinterpret_cast<QRgb*>(frame_.scanLine(y * scale_ + dy));
                for (int x = r.left(); x <= r.right(); ++x)
                    std::fill_n(out + x * scale_, scale_, in[x]);
            }
        }
    }
}

TripRecorder::TripRecorder(VideoEncoder& encoder, int sampleRate)
    : encoder_(encoder), sound_(sampleRate),
      buffer_(static_cast<size_t>(kMixFrames) * OfflineSound::kOutChannels) {}

void TripRecorder::mixTo(std::int64_t frame) {
    while (!failed_ && sound_.position() < frame) {
        const int n =
            static_cast<int>(std::min<std::int64_t>(kMixFrames, frame - sound_.position()));
        sound_.mix(buffer_.data(), n);
        if (!encoder_.writeAudio(buffer_.data(), n))
            failed_ = encoder_.error();
    }
}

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

std::optional<QString> TripRecorder::record(TripRig& rig, const TripPlan& plan,
                                            const QString& routeText, const FrameChoices& c,
                                            const Progress& progress,
                                            const volatile std::sig_atomic_t& cancel) {
    HeadlessDisplay& d = rig.display;
    SimulatedClock& clock = d.tripClock();
    clock_ = &clock;
    for (const TripPress& p : plan.presses)
        clock.schedule(p.atMs, [&d, p, &routeText] { MakePress(d, p, routeText); });

    FrameCanvas canvas(c.scale, FrameCanvas::frameSize(c.scale, c.evenSize));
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
        mixTo(i * rate / c.fps);
        d.scrollToTripTime(t);
        canvas.draw(d.state(), d.takeChanged());
        if (!failed_ && !encoder_.writeFrame(canvas.frame()))
            failed_ = encoder_.error();
        if (failed_)
            return failed_;
        if (progress)
            progress(static_cast<qint64>(t), d.routeState().currentStop());
    }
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
    if (shown(d.events()) != shown(plan.events))
        return QStringLiteral("the recorded trip went otherwise than the planned one");
    return std::nullopt;
}
