#include "ctl/CtlWidgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QWheelEvent>

namespace {

const QColor kShadow(128, 128, 128);
const QColor kLight(255, 255, 255);

// A sunken or etched line pair, the way the panel's frames and boxes are edged.
void drawEtched(QPainter& p, const QRect& r) {
    p.setPen(kShadow);
    p.drawRect(r.adjusted(0, 0, -2, -2));
    p.setPen(kLight);
    p.drawRect(r.adjusted(1, 1, -1, -1));
}

void drawSunken(QPainter& p, const QRect& r) {
    p.setPen(kShadow);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(kLight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

// ---- CtlFrame

CtlFrame::CtlFrame(const QString& caption, QColor back, QColor text, QWidget* parent)
    : QWidget(parent), caption_(caption), back_(back), text_(text) {}

void CtlFrame::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void CtlFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), back_);
    const QFontMetrics fm(font());
    // The outline runs through the middle of the caption line, captioned or not.
    const int lineY = fm.height() / 2;
    drawEtched(p, QRect(0, lineY, width(), height() - lineY));
    if (caption_.isEmpty())
        return;
    const int w = fm.horizontalAdvance(caption_) + 4;
    const QRect textRect(6, 0, w, fm.height());
    p.fillRect(textRect, back_);
    p.setPen(isEnabled() ? text_ : kShadow);
    p.drawText(textRect, Qt::AlignCenter, caption_);
}

void CtlFrame::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
}

// ---- CtlLabel

CtlLabel::CtlLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void CtlLabel::setColours(QColor text, QColor back) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, text.darker(160));
    if (back.isValid()) {
        pal.setColor(QPalette::Window, back);
        setAutoFillBackground(true);
    } else {
        setAutoFillBackground(false);
    }
    setPalette(pal);
}

void CtlLabel::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    if (!border_)
        return;
    QPainter p(this);
    drawSunken(p, rect().adjusted(0, 0, -1, -1));
}

void CtlLabel::mousePressEvent(QMouseEvent* e) {
    e->accept();
}
void CtlLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
}

// ---- CtlButton

CtlButton::CtlButton(const QString& text, QWidget* parent, QColor face, QColor textColour)
    : QPushButton(text, parent) {
    QPalette pal = palette();
    if (face.isValid())
        pal.setColor(QPalette::Button, face);
    if (textColour.isValid())
        pal.setColor(QPalette::ButtonText, textColour);
    setPalette(pal);
    setFocusPolicy(Qt::TabFocus);
}

void CtlButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    // Narrow buttons carry captions longer than their width: wrap them, as
    // the panel's two-line step buttons need.
    QRect r = rect().adjusted(2, 2, -2, -2);
    if (isDown() || isChecked())
        r.translate(1, 1);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(r, Qt::AlignCenter | Qt::TextWrapAnywhere, text());
}

// ---- DigitList

DigitList::DigitList(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::WheelFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void DigitList::select(int digit) {
    if (digit < 0 || digit > 9)
        return;
    selected_ = digit;
    top_ = digit;
    update();
    emit selectedDigit(digit);
}

void DigitList::move(int delta) {
    int d = (selected_ < 0 ? top_ : selected_) + delta;
    d = d < 0 ? 0 : (d > 9 ? 9 : d);
    select(d);
}

void DigitList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Qt::white);
    const QRect item = r.adjusted(2, 2, -2, -2);
    const bool sel = selected_ >= 0;
    if (sel)
        p.fillRect(item, isEnabled() ? QColor(0, 0, 128) : kShadow);
    p.setPen(sel ? Qt::white : (isEnabled() ? Qt::black : kShadow));
    p.drawText(item.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString(QChar(u'0' + shown())));
    drawSunken(p, r.adjusted(0, 0, -1, -1));
}

void DigitList::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    select(shown());
}

void DigitList::wheelEvent(QWheelEvent* e) {
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0)
        move(-steps);
    e->accept();
}

void DigitList::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        move(-1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        move(1);
        break;
    case Qt::Key_Home:
        select(0);
        break;
    case Qt::Key_End:
        select(9);
        break;
    default:
        if (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9)
            select(e->key() - Qt::Key_0);
        else
            QWidget::keyPressEvent(e);
    }
}

// ---- PreviewSurface

PreviewSurface::PreviewSurface(QWidget* parent) : QWidget(parent) {}

void PreviewSurface::clear() {
    image_.fill(Qt::white);
    update();
}

void PreviewSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void PreviewSurface::resizeEvent(QResizeEvent*) {
    QImage next(size(), QImage::Format_RGB32);
    next.fill(Qt::white);
    if (!image_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = next;
}

void PreviewSurface::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton)
        emit rightPressed(e->globalPosition().toPoint());
}

// ---- EndScrollBar

EndScrollBar::EndScrollBar(int leftEnd, int rightEnd, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent), reversed_(leftEnd > rightEnd) {
    setRange(reversed_ ? rightEnd : leftEnd, reversed_ ? leftEnd : rightEnd);
    connect(this, &QScrollBar::valueChanged, this,
            [this](int v) { emit panelValueChanged(toPanel(v)); });
}
