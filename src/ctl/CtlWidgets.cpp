/*
 * Paints the panel's controls by hand from their own colours and reports user input through
 * signals, leaving what it means to the window that owns them. The digit list passes mouse, wheel
 * and keys through one selecting method, so each of them ends in the same signal. The preview
 * keeps its picture in an image and copies it out on paint. The scroll bar counts upwards inside
 * and converts at its edge, which lets a panel range run in either direction.
 */
#include "ctl/CtlWidgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

// Besides the dark edges, this grey serves for the text of disabled frames and lists and for a
// disabled list's selection.
const QColor kShadow(128, 128, 128);
const QColor kLight(255, 255, 255);

// A sunken or etched line pair, the way the panel's frames and boxes are edged.
void drawEtched(QPainter& p, const QRect& r) {
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height.
    // For a 10 × 10 area the dark outline takes pixels 0 to 8 and the light one 1 to 9, so both
    // stay inside it.
    p.setPen(kShadow);
    p.drawRect(r.adjusted(0, 0, -2, -2));
    p.setPen(kLight);
    p.drawRect(r.adjusted(1, 1, -1, -1));
}

void drawSunken(QPainter& p, const QRect& r) {
    p.setPen(kShadow);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn last, the light lines own the two corners they share with the dark ones.
    p.setPen(kLight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

// ---- CtlFrame

CtlFrame::CtlFrame(const QString& caption, QColor back, QColor text, QWidget* parent)
    : QWidget(parent), caption_(caption), back_(back), text_(text) {
    // The frame fills all of itself, so Qt paints nothing that it covers:
    // the entry panel lying behind the one in front costs nothing to show.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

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
    // Filling the caption's box with the background cuts a gap into the outline drawn before it,
    // so the order of these steps matters.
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
    // Setting a role without a group sets it for all groups, so the disabled colour has to follow.
    // darker(160) divides the brightness by 1.6: white, 255, becomes 159.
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

// The border comes after the label's own painting, so a filled background cannot cover it.
void CtlLabel::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    if (!border_)
        return;
    QPainter p(this);
    drawSunken(p, rect().adjusted(0, 0, -1, -1));
}

void CtlLabel::mousePressEvent(QMouseEvent* e) {
    // An unaccepted press would travel on to the parent widget.
    e->accept();
}
void CtlLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
}

// ---- CtlButton

CtlButton::CtlButton(const QString& text, QWidget* parent, QColor face, QColor textColour)
    : QPushButton(text, parent) {
    // An invalid colour leaves the inherited one in place, so a button without a face colour looks
    // like its surroundings' buttons.
    QPalette pal = palette();
    if (face.isValid())
        pal.setColor(QPalette::Button, face);
    if (textColour.isValid())
        pal.setColor(QPalette::ButtonText, textColour);
    setPalette(pal);
    // Focus comes by Tab only, so clicking a button does not take the keyboard away from a digit
    // list.
    setFocusPolicy(Qt::TabFocus);
}

void CtlButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The style draws just the bevel; the caption follows below, where it can wrap.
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
    // Tab, a click and the wheel all give the list the focus, after which its keys work.
    setFocusPolicy(Qt::WheelFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

// Ignores a digit out of range. The signal is sent even if the digit was selected already, so a
// second click on it is reported again; a receiver must not answer by selecting on the same list,
// or the two would call each other without end.
void DigitList::select(int digit) {
    if (digit < 0 || digit > 9)
        return;
    selected_ = digit;
    top_ = digit;
    update();
    emit selectedDigit(digit);
}

// Steps from the digit shown and stops at the ends instead of wrapping round. From the unselected
// state, where 0 is shown, +1 selects 1 and -1 selects 0; at 9, +1 selects 9 again.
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
    // One notch of a usual wheel is 120. Turning up by 240 gives 2 steps and moves two digits
    // back, since up leads towards 0.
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
        // Qt's codes for the digit keys are consecutive, so the difference is the digit. Other
        // keys go to the base class, which lets the parent have them.
        if (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9)
            select(e->key() - Qt::Key_0);
        else
            QWidget::keyPressEvent(e);
    }
}

// ---- PreviewSurface

PreviewSurface::PreviewSurface(QWidget* parent) : QWidget(parent) {}

// Leaves a white image of exactly the widget's size and schedules a repaint. Later drawing through
// image() does not repaint by itself, though what is drawn before control returns to the event
// loop shows with this repaint.
void PreviewSurface::clear() {
    // A surface resized while hidden has had no resize event yet.
    if (image_.size() != size())
        image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(Qt::white);
    update();
}

void PreviewSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

// Keeps the old picture at the top left: growth adds white, and what a smaller size cuts off is
// lost for good.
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

namespace {

// The classic scroll bar: arrow buttons at both ends, a raised thumb on a
// dotted groove, whatever the desktop's style. The thumb is never shorter
// than the bar is high, so that it can be caught at the first try.
class ClassicScrollStyle : public QProxyStyle {
public:
    // The proxy takes ownership of the style it is given.
    ClassicScrollStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}
    int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
        if (m == PM_ScrollBarSliderMin)
            return w ? std::max(w->height(), QProxyStyle::pixelMetric(m, opt, w))
                     : QProxyStyle::pixelMetric(m, opt, w);
        return QProxyStyle::pixelMetric(m, opt, w);
    }
};

// One style serves all bars, because setStyle() does not take ownership. The application is its
// parent and deletes it; the QPointer then turns null, so a later application would get a new
// style. It therefore needs qApp to exist.
QStyle* classicScrollStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new ClassicScrollStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

EndScrollBar::EndScrollBar(int leftEnd, int rightEnd, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent), reversed_(leftEnd > rightEnd) {
    setStyle(classicScrollStyle());
    // The system colours of a classic desktop, not the black of the frame
    // the bar sits in.
    QPalette pal = palette();
    const std::pair<QPalette::ColorRole, QColor> colours[] = {
        {QPalette::Button, QColor(0xD4, 0xD0, 0xC8)},
        {QPalette::Light, QColor(0xFF, 0xFF, 0xFF)},
        {QPalette::Midlight, QColor(0xD4, 0xD0, 0xC8)},
        {QPalette::Mid, QColor(0xA0, 0xA0, 0xA0)},
        {QPalette::Dark, QColor(0x80, 0x80, 0x80)},
        {QPalette::Shadow, QColor(0x40, 0x40, 0x40)},
        {QPalette::ButtonText, QColor(0, 0, 0)},
        {QPalette::Window, QColor(0xD4, 0xD0, 0xC8)},
        {QPalette::WindowText, QColor(0, 0, 0)},
        {QPalette::Base, QColor(0xFF, 0xFF, 0xFF)},
    };
    // Both groups get the same colours, so the bar does not change when its window loses the
    // focus.
    for (const auto& [role, colour] : colours) {
        pal.setColor(QPalette::Active, role, colour);
        pal.setColor(QPalette::Inactive, role, colour);
    }
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
    // The range itself always ascends. With 10 at the left and 1 at the right it is 1 to 10, and
    // panel value 3 is bar value 1 + 10 - 3 = 8. Connecting only afterwards keeps this change of
    // range from being reported.
    setRange(reversed_ ? rightEnd : leftEnd, reversed_ ? leftEnd : rightEnd);
    connect(this, &QScrollBar::valueChanged, this,
            [this](int v) { emit panelValueChanged(toPanel(v)); });
}
