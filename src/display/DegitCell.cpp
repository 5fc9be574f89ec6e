/*
 * Keeps one digit element's picture in step with its property model: setters redraw the whole
 * picture only when the model asks for it, and painting merely copies the finished picture.
 */
#include "display/DegitCell.h"

#include "display/DegitFace.h"

#include <QPainter>

DegitCell::DegitCell() {
    clear();
}

void DegitCell::clear() {
    // setSize() does not touch the picture, so a new size takes effect here.
    if (surface_.size() != size_)
        surface_ = QImage(size_, QImage::Format_RGB32);
    surface_.fill(toQColor(m_.BackColor()));
}

void DegitCell::setKeta(qint16 v) {
    const bool redraw = m_.setKeta(v);
    // Must come before apply(), because drawing sizes the picture from size_.
    size_ = QSize(m_.width(), m_.height());
    apply(redraw);
}

void DegitCell::setDegitSize(qint16 v) {
    const bool redraw = m_.setDegitSize(v);
    size_ = QSize(m_.width(), m_.height());
    apply(redraw);
}

void DegitCell::readProperties(const K_DegitModel::PropertyBag& bag) {
    m_.readProperties(bag);
    clear();
}

void DegitCell::assignFromDialog(qint16 zeroMode, qint16 shift, qint16 fillZero) {
    m_.assignUnchecked(zeroMode, shift, fillZero);
    draw();
}

void DegitCell::ResetDegit(bool lampTest) {
    const qint16 shift = m_.Shift(), zeroMode = m_.ZeroMode(), fillZero = m_.FillZero();
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    // Drawn while the format is zeroed, so with Keta 3 the lamp test value is 888; the saved
    // format goes back only afterwards.
    setValue(lampTest ? QString(m_.Keta(), QLatin1Char('8')) : QString());
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

void DegitCell::draw() {
    clear();
    const K_DegitModel::Drawing d = m_.drawing(surface_.width(), charExtra_);
    const DegitFace::Style style = DegitFace::styleOf(m_.DegitStyle());
    QPainter p(&surface_);
    DegitFace::drawText(p, 0, d.y, d.unlit, toQColor(m_.BaseForeColor()), style, m_.DegitSize(),
                        boldDigits_, d.charExtra);
    DegitFace::drawText(p, d.litX, d.y, d.lit, toQColor(m_.DegitForeColor()), style, m_.DegitSize(),
                        boldDigits_, d.charExtra);
}

void DegitCell::paint(QPainter& p, QPoint at) const {
    // The window clips its picture to its own size; so does this.
    p.fillRect(QRect(at, size_), toQColor(m_.BackColor()));
    // After setSize() the picture may be smaller than the element: 52 columns in a width of 60
    // leave 8 of background.
    p.drawImage(at, surface_, QRect(QPoint(), size_) & surface_.rect());
}
