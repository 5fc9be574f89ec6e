#pragma once

// The second run of a recorded trip: the planned presses at their times on
// the trip's clock, moved on frame by frame. Each frame is the display as it
// stands at the frame's time (the stop-name line where its scroll has it),
// drawn by the scene at a whole scale; the sound is the mix of what the trip
// plays, each sound from the very sample of its start. Both go to the
// encoder as they are made: nothing of the trip is held.

#include "TripPlan.h"
#include "TripRig.h"
#include "TripSound.h"
#include "VideoEncoder.h"

#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>

#include <csignal>
#include <functional>
#include <optional>
#include <vector>

class TripPanel;

// `area` of `source` into `target`, each pixel a `scale` × `scale` square of
// its own colour (never a blend), the source's top left at `at`.
void CopyScaled(const QImage& source, const QRect& area, QImage& target, QPoint at, int scale);

// The display's picture at a whole scale, kept from frame to frame: only
// what changed is drawn again. The frame may be larger than the display
// (an even height for 4:2:0, the panel beside it); the rest stays black.
class FrameCanvas {
public:
    FrameCanvas(int scale, QSize frameSize);
    // `area` (the window's coordinates) of `state` drawn anew.
    void draw(const DisplayState& state, const QRegion& area);
    QImage& frame() { return frame_; }

    // The frame size for `scale` with `beside` (at scale 1) to the right of
    // the display, made even in both directions when `even`.
    static QSize frameSize(int scale, bool even, QSize beside = QSize(0, 0));

private:
    int scale_;
    QImage one_;
    QImage frame_;
};

struct FrameChoices {
    int scale = 1;
    int fps = 30;
    bool evenSize = true; // for the 4:2:0 encoders
};

class TripRecorder : public TripMix {
public:
    // How far it has come: the trip's time of the frame just written.
    using Progress = std::function<void(qint64 doneMs, int stop)>;

    explicit TripRecorder(int sampleRate);

    // The sound the rig's channels and voice make their clips with.
    OfflineSound& sound() { return sound_; }

    // Records `plan` on `rig` (made with sound() and this mix) into
    // `encoder`, with `panel` (over the rig's panel) beside the display when
    // given; the reason when the encoder fails or `cancel` turns non-zero.
    std::optional<QString> record(TripRig& rig, VideoEncoder& encoder, const TripPlan& plan,
                                  const QString& routeText, const FrameChoices& choices,
                                  TripPanel* panel, const Progress& progress,
                                  const volatile std::sig_atomic_t& cancel);

    // The number of frames a trip of `ms` takes: its time to the frame.
    static qint64 framesOf(qint64 ms, int fps) { return (ms * fps + 999) / 1000; }

    // TripMix
    void start(int channel, std::unique_ptr<OfflineClip> clip) override;
    void cut(int channel) override;

private:
    // The mix up to sample frame `frame` handed to the encoder.
    void mixTo(std::int64_t frame);

    VideoEncoder* encoder_ = nullptr;
    OfflineSound sound_;
    const TripClock* clock_ = nullptr;
    std::vector<std::int16_t> buffer_;
    std::optional<QString> failed_;
};
