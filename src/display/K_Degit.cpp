/*
 * Wraps a digit cell in a widget: each write hands the cell the widget's current size, changes the
 * cell and schedules a repaint. Painting then only copies the cell's finished surface.
 */
#include "display/K_Degit.h"

#include "dialogs/Dlg100.h"

#include <QMouseEvent>
#include <QPainter>

#include <atomic>

namespace {

quint32 nextHandle() {
    // Handles count up from 0x1000; the atomic counter gives each caller its own value even across
    // threads.
    static std::atomic<quint32> next{0x1000};
    return next++;
}

} // namespace

K_Degit::K_Degit(QWidget* parent) : QWidget(parent), hwnd_(nextHandle()), dialog_(Call_dlg100) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(cell_.size());
}

void K_Degit::setKeta(qint16 v) {
    cell_.setSize(size());
    cell_.setKeta(v);
    // The size goes both ways: the widget's into the cell before the write, the cell's back
    // afterwards.
    resize(cell_.size());
    update();
}

void K_Degit::setDegitSize(qint16 v) {
    cell_.setSize(size());
    cell_.setDegitSize(v);
    resize(cell_.size());
    update();
}

void K_Degit::readProperties(const K_DegitModel::PropertyBag& bag) {
    cell_.setSize(size());
    cell_.readProperties(bag);
    update();
}

int K_Degit::ShowSetDlg() {
    qint16 zeroMode = ZeroMode(), shift = Shift(), fillZero = FillZero();
    const int result = dialog_ ? dialog_(this, Keta(), zeroMode, shift, fillZero) : 0;
    // Taken after the dialog closes, as the widget may have been resized meanwhile.
    cell_.setSize(size());
    cell_.assignFromDialog(zeroMode, shift, fillZero);
    update();
    return result;
}

void K_Degit::ResetDegit(bool lampTest) {
    cell_.setSize(size());
    cell_.ResetDegit(lampTest);
    update();
}

void K_Degit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The surface may be smaller than the widget, so the ground is filled first.
    p.fillRect(rect(), toQColor(cell_.BackColor()));
    p.drawImage(0, 0, cell_.surface());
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
