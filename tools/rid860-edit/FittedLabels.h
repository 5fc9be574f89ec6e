#pragma once

// Labels that never widen the window beyond its screen: a text too long for
// its place is shortened with "…" and said whole in its tooltip, and a
// picture too wide for its place is drawn smaller, its sides kept in
// proportion. Either still reports what it would like to have, so that a
// window with room shows everything at its full size.

#include <QLabel>

namespace edit {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    // The whole text; what is shown is as much of it as fits.
    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    QString full_;
};

class FittedPicture : public QLabel {
    Q_OBJECT
public:
    explicit FittedPicture(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace edit
