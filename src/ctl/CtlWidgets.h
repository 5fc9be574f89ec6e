#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

// The control panel's own controls: frames, labels, buttons and digit lists
// drawn the way the panel looks, whatever the desktop style.

// A frame: background, etched outline and an optional caption at its top left.
class CtlFrame : public QWidget {
    Q_OBJECT
public:
    CtlFrame(const QString& caption, QColor back, QColor text, QWidget* parent);
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

signals:
    // A double click on the frame's free area.
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QString caption_;
    QColor back_;
    QColor text_;
};

// A label: transparent or on its own background, optionally with a sunken
// single border. It takes mouse presses, so that a double click on it is not
// one on the frame beneath.
class CtlLabel : public QLabel {
    Q_OBJECT
public:
    CtlLabel(const QString& text, QWidget* parent);
    void setColours(QColor text, QColor back = QColor()); // invalid back: transparent
    void setBorder(bool on) { border_ = on; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool border_ = false;
};

// A push button with its own face colour, its caption wrapped to its width.
// Checkable ones serve as push-style check boxes and radio buttons.
class CtlButton : public QPushButton {
    Q_OBJECT
public:
    CtlButton(const QString& caption, QWidget* parent, QColor face = QColor(),
              QColor textColour = QColor());

protected:
    void paintEvent(QPaintEvent*) override;
};

// A list of the digits "0" to "9" that is one item high. It shows its
// selected digit (or "0" unselected); a click selects the digit shown, the
// wheel and the arrow keys select the next or previous one.
class DigitList : public QWidget {
    Q_OBJECT
public:
    explicit DigitList(QWidget* parent);
    int selected() const { return selected_; }
    int shown() const { return selected_ < 0 ? top_ : selected_; }
    // Selects `digit` (0..9) as a user would, with the selected() signal.
    void select(int digit);

signals:
    void selectedDigit(int digit);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void move(int delta);
    int selected_ = -1;
    int top_ = 0;
};

// The ticket preview surface: white, keeps what was drawn on it until it is
// cleared, offers its picture for the clipboard.
class PreviewSurface : public QWidget {
    Q_OBJECT
public:
    explicit PreviewSurface(QWidget* parent);
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    void clear();

signals:
    void rightPressed(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QImage image_;
};

// A horizontal scroll bar whose value runs from `leftEnd` at the left to
// `rightEnd` at the right, either way round. Arrows, keys, wheel and drag all
// move towards the end they point at.
class EndScrollBar : public QScrollBar {
    Q_OBJECT
public:
    EndScrollBar(int leftEnd, int rightEnd, QWidget* parent);
    int panelValue() const { return toPanel(value()); }
    void setPanelValue(int v) { setValue(toPanel(v)); }

signals:
    void panelValueChanged(int v);

private:
    // The bar itself counts up from the left; the mapping is its own inverse.
    int toPanel(int v) const { return reversed_ ? minimum() + maximum() - v : v; }
    bool reversed_;
};
