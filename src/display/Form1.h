#pragma once

#include "display/K_Degit.h"
#include "fare/Ports.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>

// The fare display: a borderless, slightly rounded window whose face is the
// panel picture, with the 40 fare cells, their ticket-number labels and the
// place of the stop-name element.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);

    // Degit(1)..Degit(40) are the fare cells; Degit(0) is a hidden spare.
    K_Degit* Degit(int index) const { return degit_.at(static_cast<size_t>(index)); }
    // lblSeiriNum(1)..(40) head the cells; lblSeiriNum(0) is a hidden spare.
    QLabel* lblSeiriNum(int index) const { return label_.at(static_cast<size_t>(index)); }
    // The text colour of lblSeiriNum(1)..(40), which the backlight and the
    // options both set.
    void setLabelColour(const QColor& colour);
    K_Degit* TimeDegit(int index) const { return time_.at(static_cast<size_t>(index)); }
    // The place of the stop-name element, which is put into it as a child.
    QWidget* ChimeiHost() const { return chimeiHost_; }
    QTimer* Timer1() const { return timer1_; }
    // Stores of the panel pictures; imgRes(0) starts with the built-in one.
    QPixmap& imgRes(int index) { return imgRes_.at(static_cast<size_t>(index)); }

    // The window's face.
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }

    // The window disabled while a cell's settings dialog is open.
    void setControlPanel(QWidget* panel) { controlPanel_ = panel; }

    // Gives the window its rounded outline from its client rectangle.
    void applyRoundedShape();
    // The rounded outline of a w × h client area (corner ellipse 3 × 3).
    static QRegion roundedRegion(int w, int h);

    // A double-click on fare cell `index`: its dialog, and on OK its format
    // for all 40 cells.
    void Degit_DblClick(int index);

signals:
    // A close request from the window manager (Alt+F4) must not hide the
    // display for good: the window stays and hands the request on, to the
    // quit question. With nothing connected, the request is refused.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::array<K_Degit*, kFareCells + 1> degit_{};
    std::array<QLabel*, kFareCells + 1> label_{};
    std::array<K_Degit*, 2> time_{};
    QWidget* chimeiHost_ = nullptr;
    QTimer* timer1_ = nullptr;
    std::array<QPixmap, 3> imgRes_;
    QPixmap picture_;
    QPointer<QWidget> controlPanel_;
    // A move by hand, where the platform cannot move the window itself.
    bool dragging_ = false;
    QPoint dragOffset_;
};
