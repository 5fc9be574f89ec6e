#pragma once

#include "display/ChimeiCtl_DX.h"
#include "display/DisplayState.h"
#include "display/DisplayStateWriter.h"
#include "display/K_Degit.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

// The fare display: a borderless, slightly rounded window that paints its
// DisplayState through the DisplayScene (the panel picture, the 40 fare
// cells and their ticket-number labels) and holds the stop-name element
// ChimeiCtl_DX, which scrolls a long name on its own timer, and the two
// clock digits, which stay hidden.
class Form1 : public QWidget, private DisplayStateView {
    Q_OBJECT
public:
    // `clock`: the stop-name scroll's time source; the display frames' timer
    // when empty.
    explicit Form1(QWidget* parent = nullptr, std::unique_ptr<ChimeiClock> clock = {});

    const DisplayState& state() const { return state_; }
    // The window's state as the logic and the options write it: the cells,
    // the labels and the stop-name line as ports, each write repainting
    // what it changed.
    DisplayStateWriter& display() { return writer_; }
    // Degit(1)..Degit(40), the fare cells.
    const DegitCell& Degit(int index) const { return state_.cell(index); }
    ChimeiCtl_DX& stopName() { return *chimei_; }
    K_Degit* TimeDegit(int index) const { return time_.at(static_cast<size_t>(index)); }
    QTimer* Timer1() const { return timer1_; }

    // The window disabled while a cell's settings dialog is open.
    void setControlPanel(QWidget* panel) { controlPanel_ = panel; }
    // The digit-settings dialog a double-click on a cell opens.
    void setCellDialog(K_Degit::SetDialog dialog) { cellDialog_ = std::move(dialog); }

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
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void changed(const QRect& area) override { update(area); }
    void stopNameSet(StopNameLine::Shown shown) override { chimei_->nameSet(shown); }

    DisplayState state_;
    DisplayStateWriter writer_{state_, this};
    ChimeiCtl_DX* chimei_ = nullptr;
    std::array<K_Degit*, 2> time_{};
    QTimer* timer1_ = nullptr;
    K_Degit::SetDialog cellDialog_;
    QPointer<QWidget> controlPanel_;
    // A move by hand, where the platform cannot move the window itself.
    bool dragging_ = false;
    QPoint dragOffset_;
};
