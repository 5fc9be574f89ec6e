#pragma once

#include <QCheckBox>
#include <QRadioButton>

#include <vector>

class QLabel;

// Check boxes and radio buttons whose captions wrap inside their boxes, as
// the window's boxes are laid out for, and read around the lists that stand
// over the blank runs of their text: the caption's pieces between blank runs
// go left of, between and right of `overlays` (left to right).
class CaptionCheck : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    std::vector<QWidget*> overlays;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& p) const override { return rect().contains(p); }
};

class CaptionRadio : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& p) const override { return rect().contains(p); }
};

// The pieces of a caption between its blank runs.
QStringList captionPieces(const QString& text);

// The box of a button's caption text, in the button's coordinates.
QRect captionRect(const QAbstractButton* b);

// Moves each overlay of `c` right where the piece before it would run under
// it, and widens `c` so that its last piece fits, up to `maxRight` in the
// parent's coordinates.
void layoutAroundOverlays(CaptionCheck* c, int maxRight);

// Whether a control's caption shows whole in its box: labels, push buttons,
// check boxes and radio buttons.
bool captionFits(const QWidget* w);

// Makes the caption's face smaller, a pixel at a time down to `smallest`,
// until it fits its box: the boxes were drawn for narrower faces.
void fitCaption(QWidget* w, int smallest = 9);
