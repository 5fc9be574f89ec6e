/*
 * Keeps the properties of a digit display in a K_DegitModel and turns them into pixels in two
 * stages. A property write goes to the model, whose setter returns whether to redraw; if so,
 * DrawDegit renders the model into surface_. paintEvent copies surface_ to the screen, so a change
 * that does not reach DrawDegit stays unseen until the next redraw.
 */
#include "display/K_Degit.h"

#include "dialogs/Dlg100.h"
#include "display/DegitFace.h"

#include <QMouseEvent>
#include <QPainter>

#include <atomic>

namespace {

quint32 nextHandle() {
    static std::atomic<quint32> next{0x1000};
    return next++;
}

} // namespace

K_Degit::K_Degit(QWidget* parent) : QWidget(parent), hwnd_(nextHandle()), dialog_(Call_dlg100) {
    // There is no old-system branch here: current systems draw without extra
    // spacing and with the bold face.
    charExtra_ = 0;
    boldDigits_ = true;
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(52, 20);
    clearSurface();
}

void K_Degit::clearSurface() {
    if (surface_.size() != size())
        surface_ = QImage(size(), QImage::Format_RGB32);
    surface_.fill(toQColor(m_.BackColor()));
    update();
}

void K_Degit::resizeToModel() {
    resize(m_.width(), m_.height());
}

void K_Degit::setKeta(qint16 v) {
    const bool redraw = m_.setKeta(v);
    // The resize must come before the redraw: DrawDegit sizes the surface from the widget and
    // right-aligns the lit text to that width.
    resizeToModel();
    apply(redraw);
}

void K_Degit::setDegitSize(qint16 v) {
    const bool redraw = m_.setDegitSize(v);
    resizeToModel();
    apply(redraw);
}

void K_Degit::readProperties(const K_DegitModel::PropertyBag& bag) {
    m_.readProperties(bag);
    clearSurface();
}

void K_Degit::DrawDegit() {
    if (surface_.size() != size())
        surface_ = QImage(size(), QImage::Format_RGB32);
    surface_.fill(toQColor(m_.BackColor()));
    const K_DegitModel::Drawing d = m_.drawing(surface_.width(), charExtra_);
    const DegitFace::Style style = DegitFace::styleOf(m_.DegitStyle());
    QPainter p(&surface_);
    DegitFace::drawText(p, 0, d.y, d.unlit, toQColor(m_.BaseForeColor()), style, m_.DegitSize(),
                        boldDigits_, d.charExtra);
    DegitFace::drawText(p, d.litX, d.y, d.lit, toQColor(m_.DegitForeColor()), style, m_.DegitSize(),
                        boldDigits_, d.charExtra);
    p.end();
    update();
}

int K_Degit::ShowSetDlg() {
    qint16 zeroMode = m_.ZeroMode(), shift = m_.Shift(), fillZero = m_.FillZero();
    const int result = dialog_ ? dialog_(this, m_.Keta(), zeroMode, shift, fillZero) : 0;
    // The values are stored and drawn whatever the result; the result only informs the caller. The
    // explicit redraw is needed because assignUnchecked triggers none.
    m_.assignUnchecked(zeroMode, shift, fillZero);
    DrawDegit();
    return result;
}

// Of these setters only setValue redraws, so the pattern is drawn with the three format values at
// 0, and putting them back leaves it on the surface. The previous value is not put back.
void K_Degit::ResetDegit(bool lampTest) {
    const qint16 shift = m_.Shift(), zeroMode = m_.ZeroMode(), fillZero = m_.FillZero();
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(lampTest ? QString(m_.Keta(), QLatin1Char('8')) : QString());
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

void K_Degit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Opaque painting obliges this method to cover the whole widget, and the surface may be
    // smaller after a resize without a redraw.
    p.fillRect(rect(), toQColor(m_.BackColor()));
    p.drawImage(0, 0, surface_);
}

void K_Degit::mousePressEvent(QMouseEvent* e) {
    // A press on the element is its own; it must not reach the window and
    // start a move.
    e->accept();
}

void K_Degit::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    emit DblClick();
}
