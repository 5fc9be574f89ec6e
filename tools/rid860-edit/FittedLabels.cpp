/*
 * Shrinks label contents to the width the layout gives. The text label keeps its full string apart
 * from the one on display and cuts it afresh at each resize; the picture label leaves its pixmap
 * untouched and scales only while painting.
 */
#include "FittedLabels.h"

#include <QPainter>
#include <QPixmap>

namespace edit {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // Ignored lets the layout make the label narrower than its size hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
    full_ = text;
    fit();
    // The size hint depends on full_, so the layout has to ask for it again.
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4,
            QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    // Measured from full_, since the text on display may already be cut.
    return {fontMetrics().horizontalAdvance(full_), QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void ElidedLabel::fit() {
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setToolTip(shown == full_ ? QString() : full_);
}

FittedPicture::FittedPicture(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize FittedPicture::minimumSizeHint() const {
    const QSize full = QLabel::minimumSizeHint();
    // Caps the minimum: an 800 by 600 picture asks for 320 by 180, while a 200 by 100 one keeps
    // its own size.
    return {std::min(full.width(), 320), std::min(full.height(), 180)};
}

void FittedPicture::paintEvent(QPaintEvent* event) {
    const QPixmap picture = pixmap();
    if (picture.isNull() || picture.width() <= contentsRect().width())
        return QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The largest size of the same proportions that fits: 1000 by 500 in a space of 400 by 300
    // becomes 400 by 200.
    const QSize fitted = picture.size().scaled(contentsRect().size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(contentsRect().topLeft(), fitted), picture);
}

} // namespace edit
