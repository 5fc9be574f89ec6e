#pragma once

#include "display/K_DegitModel.h"

#include <QImage>
#include <QWidget>

#include <functional>

// The seven-segment digit element. It draws into its own surface at every
// redrawing property write and paints that surface when asked.
class K_Degit : public QWidget {
    Q_OBJECT
public:
    // The digit-settings dialog: owner, digit count, then zero mode, shift
    // and zero fill by reference; 1 when confirmed.
    using SetDialog = std::function<int(QWidget*, int, qint16&, qint16&, qint16&)>;

    explicit K_Degit(QWidget* parent = nullptr);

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
    // A handle that names this element for as long as it lives.
    quint32 hwnd() const { return hwnd_; }

    void setBaseForeColor(ColorRef c) { apply(m_.setBaseForeColor(c)); }
    void setDegitForeColor(ColorRef c) { apply(m_.setDegitForeColor(c)); }
    void setFillZero(qint16 v) { apply(m_.setFillZero(v)); }
    void setZeroMode(qint16 v) { apply(m_.setZeroMode(v)); }
    void setShift(qint16 v) { apply(m_.setShift(v)); }
    void setKeta(qint16 v);
    void setDegitSize(qint16 v);
    void setDegitStyle(qint16 v) { apply(m_.setDegitStyle(v)); }
    void setValue(const DegitValue& v) { apply(m_.setValue(v)); }
    void setUserSet(bool v) { apply(m_.setUserSet(v)); }
    void setBackColor(ColorRef c) { apply(m_.setBackColor(c)); }

    // The stored property set of a layout: read without checks, resizing or
    // redrawing; the surface shows only the background afterwards.
    void readProperties(const K_DegitModel::PropertyBag& bag);
    K_DegitModel::PropertyBag writeProperties() const { return m_.writeProperties(); }

    // Opens the digit-settings dialog and takes its three values as they come.
    int ShowSetDlg();
    // true: every segment lit (lamp test); false: every position unlit.
    void ResetDegit(bool lampTest);

    void setSetDialog(SetDialog dialog) { dialog_ = std::move(dialog); }

    const K_DegitModel& model() const { return m_; }
    const QImage& surface() const { return surface_; }

    // Fixed at creation: the spacing between characters and the bold face.
    int charExtra() const { return charExtra_; }
    bool boldDigits() const { return boldDigits_; }

signals:
    void DblClick();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void apply(bool redraw) {
        if (redraw)
            DrawDegit();
    }
    void DrawDegit();
    void resizeToModel();
    void clearSurface();

    K_DegitModel m_;
    QImage surface_;
    quint32 hwnd_;
    int charExtra_ = 0;
    bool boldDigits_ = true;
    SetDialog dialog_;
};
