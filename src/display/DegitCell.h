#pragma once

#include "display/K_DegitModel.h"

#include <QImage>
#include <QPoint>
#include <QSize>

class QPainter;

// The seven-segment digit element without a window: its properties and the
// picture it shows. The picture is drawn anew at each property write that
// redraws (K_DegitModel's setters tell which) and at no other, so a format
// written after a value waits for the next value, as on the element itself.
// The fare display keeps forty of these; the window K_Degit wraps one.
class DegitCell {
public:
    // 52 × 20, showing only its background until the first redrawing write.
    DegitCell();

    const K_DegitModel& model() const { return m_; }
    ColorRef BaseForeColor() const { return m_.BaseForeColor(); }
    ColorRef DegitForeColor() const { return m_.DegitForeColor(); }
    qint16 FillZero() const { return m_.FillZero(); }
    qint16 ZeroMode() const { return m_.ZeroMode(); }
    qint16 Shift() const { return m_.Shift(); }
    qint16 Keta() const { return m_.Keta(); }
    qint16 DegitSize() const { return m_.DegitSize(); }
    qint16 DegitStyle() const { return m_.DegitStyle(); }
    const DegitValue& Value() const { return m_.Value(); }
    bool UserSet() const { return m_.UserSet(); }
    ColorRef BackColor() const { return m_.BackColor(); }

    void setBaseForeColor(ColorRef c) { apply(m_.setBaseForeColor(c)); }
    void setDegitForeColor(ColorRef c) { apply(m_.setDegitForeColor(c)); }
    void setFillZero(qint16 v) { apply(m_.setFillZero(v)); }
    void setZeroMode(qint16 v) { apply(m_.setZeroMode(v)); }
    void setShift(qint16 v) { apply(m_.setShift(v)); }
    // Both take the element to the size they give it, then redraw.
    void setKeta(qint16 v);
    void setDegitSize(qint16 v);
    void setDegitStyle(qint16 v) { apply(m_.setDegitStyle(v)); }
    void setValue(const DegitValue& v) { apply(m_.setValue(v)); }
    void setUserSet(bool v) { apply(m_.setUserSet(v)); }
    void setBackColor(ColorRef c) { apply(m_.setBackColor(c)); }

    // The stored property set of a layout: read without checks, resizing or
    // redrawing; the picture shows only the background afterwards.
    void readProperties(const K_DegitModel::PropertyBag& bag);
    // The settings dialog's answers, taken as they come, then drawn.
    void assignFromDialog(qint16 zeroMode, qint16 shift, qint16 fillZero);
    // true: every segment lit (lamp test); false: every position unlit. The
    // format comes back for the next write.
    void ResetDegit(bool lampTest);

    // The element's size, which its window may also set; the picture takes
    // it at the next drawing.
    QSize size() const { return size_; }
    void setSize(QSize size) { size_ = size; }
    const QImage& surface() const { return surface_; }

    // Fixed at creation: the spacing between characters and the bold face.
    int charExtra() const { return charExtra_; }
    bool boldDigits() const { return boldDigits_; }

    // The element as its window paints it, with its top left at `at`.
    void paint(QPainter& p, QPoint at) const;

private:
    void apply(bool redraw) {
        if (redraw)
            draw();
    }
    void draw();
    void clear();

    K_DegitModel m_;
    QSize size_{52, 20};
    QImage surface_;
    // There is no old-system branch here: current systems draw without extra
    // spacing and with the bold face.
    int charExtra_ = 0;
    bool boldDigits_ = true;
};
