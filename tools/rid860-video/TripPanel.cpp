#include "TripPanel.h"
#include "TripRecorder.h"

TripPanel::TripPanel(ControlPanel& panel) : window_(panel) {
    // Laid out and loaded as on its first show, on no screen.
    window_.setAttribute(Qt::WA_DontShowOnScreen);
    window_.show();
    connect(&panel, &ControlPanel::Changed, this, [this] { changed_ = true; });
    // The route is keyed in on the keypad: a driver has it in front.
    if (panel.FrontPanel() != 1)
        panel.PanelDoubleClick(0);
}

TripPanel::~TripPanel() = default;

void TripPanel::pressed(const TripPress& press, qint64 atMs) {
    QPushButton* button = nullptr;
    switch (press.button) {
    case TripPress::Button::Route:
        button = window_.Command1[1]; // the keypad's リセット, after the route's digits
        break;
    case TripPress::Button::TapeNext:
        button = window_.cmdTapeNext;
        break;
    case TripPress::Button::Step:
        button = window_.Command2[1];
        break;
    }
    if (held_ && held_ != button)
        held_->setDown(false);
    held_ = button;
    held_->setDown(true);
    releaseAt_ = atMs + kHeldMs;
    changed_ = true;
}

void TripPanel::draw(QImage& frame, QPoint at, int scale, qint64 nowMs) {
    if (held_ && nowMs >= releaseAt_) {
        held_->setDown(false);
        held_ = nullptr;
        changed_ = true;
    }
    if (!changed_)
        return;
    changed_ = false;
    const QImage one = window_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    CopyScaled(one, one.rect(), frame, at, scale);
}
