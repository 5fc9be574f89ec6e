#pragma once

#include "display/DegitCell.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <utility>

// The seven-segment digit element as a window of its own: a DegitCell drawn
// into its surface at every redrawing property write, painted when asked.
class K_Degit : public QWidget {
    Q_OBJECT
public:
    // The digit-settings dialog: owner, digit count, then zero mode, shift
    // and zero fill by reference; 1 when confirmed.
    using SetDialog = std::function<int(QWidget*, int, qint16&, qint16&, qint16&)>;

    explicit K_Degit(QWidget* parent = nullptr);

    ColorRef BaseForeColor() const { return cell_.BaseForeColor(); }
    ColorRef DegitForeColor() const { return cell_.DegitForeColor(); }
    qint16 FillZero() const { return cell_.FillZero(); }
    qint16 ZeroMode() const { return cell_.ZeroMode(); }
    qint16 Shift() const { return cell_.Shift(); }
    qint16 Keta() const { return cell_.Keta(); }
    qint16 DegitSize() const { return cell_.DegitSize(); }
    qint16 DegitStyle() const { return cell_.DegitStyle(); }
    const DegitValue& Value() const { return cell_.Value(); }
    bool UserSet() const { return cell_.UserSet(); }
    ColorRef BackColor() const { return cell_.BackColor(); }
    // A handle that names this element for as long as it lives.
    quint32 hwnd() const { return hwnd_; }

    void setBaseForeColor(ColorRef c) { edit(&DegitCell::setBaseForeColor, c); }
    void setDegitForeColor(ColorRef c) { edit(&DegitCell::setDegitForeColor, c); }
    void setFillZero(qint16 v) { edit(&DegitCell::setFillZero, v); }
    void setZeroMode(qint16 v) { edit(&DegitCell::setZeroMode, v); }
    void setShift(qint16 v) { edit(&DegitCell::setShift, v); }
    void setKeta(qint16 v);
    void setDegitSize(qint16 v);
    void setDegitStyle(qint16 v) { edit(&DegitCell::setDegitStyle, v); }
    void setValue(const DegitValue& v) { edit(&DegitCell::setValue, v); }
    void setUserSet(bool v) { edit(&DegitCell::setUserSet, v); }
    void setBackColor(ColorRef c) { edit(&DegitCell::setBackColor, c); }

    // The stored property set of a layout: read without checks, resizing or
    // redrawing; the surface shows only the background afterwards.
    void readProperties(const K_DegitModel::PropertyBag& bag);
    K_DegitModel::PropertyBag writeProperties() const { return cell_.model().writeProperties(); }

    // Opens the digit-settings dialog and takes its three values as they come.
    int ShowSetDlg();
    // true: every segment lit (lamp test); false: every position unlit.
    void ResetDegit(bool lampTest);

    void setSetDialog(SetDialog dialog) { dialog_ = std::move(dialog); }

    const K_DegitModel& model() const { return cell_.model(); }
    const DegitCell& cell() const { return cell_; }
    const QImage& surface() const { return cell_.surface(); }

    // Fixed at creation: the spacing between characters and the bold face.
    int charExtra() const { return cell_.charExtra(); }
    bool boldDigits() const { return cell_.boldDigits(); }

signals:
    void DblClick();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // The cell draws at the size the window has now, which a layout may
    // have set.
    template <typename Param, typename Value> void edit(void (DegitCell::*set)(Param), Value&& v) {
        cell_.setSize(size());
        (cell_.*set)(std::forward<Value>(v));
        update();
    }

    DegitCell cell_;
    quint32 hwnd_;
    SetDialog dialog_;
};
