#pragma once

// The driver's control panel beside the display in a recorded trip: the
// panel's own window (frmCtl) over the trip's ControlPanel, never shown on
// a screen, drawn offscreen whenever what it shows changes, with the button
// of each press shown held down for a moment as a driver's finger holds it.

#include "TripPlan.h"

#include "ctl/frmCtl.h"

#include <QImage>
#include <QPoint>
#include <QSize>

class TripPanel : public QObject {
public:
    // How long a pressed button shows pressed.
    static constexpr qint64 kHeldMs = 200;

    explicit TripPanel(ControlPanel& panel);
    ~TripPanel() override;

    // The panel's size on the frame at scale 1.
    QSize size() const { return window_.size(); }

    // `press` made at `atMs`: its button held down until kHeldMs after.
    void pressed(const TripPress& press, qint64 atMs);
    // Draws the panel as it stands at `nowMs` into `frame` at `at`, each
    // pixel `scale` × `scale`, when it shows anything else than at the last
    // draw (or has never been drawn).
    void draw(QImage& frame, QPoint at, int scale, qint64 nowMs);

private:
    frmCtl window_;
    bool changed_ = true;
    QPushButton* held_ = nullptr;
    qint64 releaseAt_ = 0;
};
