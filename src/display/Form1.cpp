/*
 * Builds the display window, paints it from one shared state and turns mouse input into window
 * moves or cell settings. Cell edits go through the writer, which reports changed areas back to
 * the window for repainting. The stop-name element works on the stop-name line inside that same
 * state. A press on the bare face starts a move, and a double-click on a cell opens its settings
 * dialog.
 */
#include "display/Form1.h"

#include "companion/DisplayFonts.h"
#include "dialogs/Dlg100.h"
#include "display/DisplayScene.h"
#include "display/PanelPicture.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

Form1::Form1(QWidget* parent, std::unique_ptr<ChimeiClock> clock)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), cellDialog_(Call_dlg100) {
    DisplayFonts::install();
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(DisplayScene::kSize);
    // Qt does not clear the background first, so paintEvent has to cover the whole exposed region
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowIcon(QIcon(QPixmap::fromImage(PanelPicture::icon())));
    state_.bareColour = palette().window().color();

    chimei_ = new ChimeiCtl_DX(this, std::move(clock), &state_.stopName);
    chimei_->setObjectName(QStringLiteral("ChimeiCtl_DX"));
    chimei_->move(DisplayScene::stopNameRect().topLeft());

    const int timeX[2] = {363, 390};
    for (int i = 0; i < 2; ++i) {
        auto* t = new K_Degit(this);
        t->setObjectName(QStringLiteral("TimeDegit(%1)").arg(i));
        // Reading properties does not resize the element, so the geometry set next decides its
        // size.
        t->readProperties({{QStringLiteral("Keta"), 2}});
        t->setGeometry(timeX[i], 2, 26, 20);
        t->hide();
        time_[static_cast<size_t>(i)] = t;
    }

    timer1_ = new QTimer(this);
    timer1_->setInterval(1000);
}

QRegion Form1::roundedRegion(int w, int h) {
    // A 3 × 3 corner ellipse takes exactly the corner pixel off each corner.
    if (w < 3 || h < 3)
        return QRegion(0, 0, std::max(w, 0), std::max(h, 0));
    // Two overlapping bars leave out just the four corners: for 5 × 4, columns 1..3 over all rows
    // plus rows 1..2 over all columns miss (0,0), (4,0), (0,3) and (4,3).
    return QRegion(1, 0, w - 2, h) + QRegion(0, 1, w, h - 2);
}

void Form1::applyRoundedShape() {
    const QRect client = rect();
    setMask(roundedRegion(client.width(), client.height()));
    update();
}

void Form1::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // The stop-name element paints the line itself.
    DisplayScene::paint(p, state_, e->region(), DisplayScene::Face);
}

void Form1::closeEvent(QCloseEvent* e) {
    // The program ends only through the quit question, which hides this
    // window itself when the answer is yes.
    e->ignore();
    emit closeRequested();
}

void Form1::mousePressEvent(QMouseEvent* e) {
    // Only the bare face moves the window; a press on a cell, a label that
    // shows or the stop-name line is the element's own.
    const QPoint at = e->position().toPoint();
    // childAt passes over hidden children, so the hidden clock digits do not block a move.
    if (e->button() != Qt::LeftButton || childAt(at) != nullptr ||
        DisplayScene::elementAt(state_, at)) {
        e->ignore();
        return;
    }
    e->accept();
    if (QWindow* w = windowHandle(); w && w->startSystemMove())
        return;
    dragging_ = true;
    // With the cursor at (500,300) and the window at (400,250) the offset is (100,50); a move to
    // (510,300) then puts the window at (410,250).
    dragOffset_ = e->globalPosition().toPoint() - pos();
}

void Form1::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - dragOffset_);
}

void Form1::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        dragging_ = false;
}

void Form1::mouseDoubleClickEvent(QMouseEvent* e) {
    if (const int cell = DisplayScene::cellAt(state_, e->position().toPoint())) {
        e->accept();
        Degit_DblClick(cell);
        return;
    }
    // QWidget's default treats this as another press, so a double-click on the bare face can also
    // start a move.
    QWidget::mouseDoubleClickEvent(e);
}

void Form1::Degit_DblClick(int index) {
    if (!state_.cell(index).UserSet())
        return;
    // The route operations must not change the cells while the dialog is up.
    if (controlPanel_)
        controlPanel_->setEnabled(false);
    const DegitCell& cell = state_.cell(index);
    qint16 zeroMode = cell.ZeroMode(), shift = cell.Shift(), fillZero = cell.FillZero();
    const int result = cellDialog_ ? cellDialog_(this, cell.Keta(), zeroMode, shift, fillZero) : 0;
    // Written whatever the dialog returned; the result only decides whether the other cells
    // follow. Without a dialog the old values go back in.
    writer_.editCell(index, [&](DegitCell& c) { c.assignFromDialog(zeroMode, shift, fillZero); });
    if (result == 1) {
        const DegitCell& chosen = state_.cell(index);
        // Copies, because the loop below also edits the chosen cell.
        const qint16 z = chosen.ZeroMode(), s = chosen.Shift(), f = chosen.FillZero();
        for (int i = 1; i <= kFareCells; ++i)
            writer_.editCell(i, [&](DegitCell& d) {
                const DegitValue v = d.Value();
                d.setShift(s);
                d.setFillZero(f);
                d.setZeroMode(z);
                d.setValue(v);
            });
    }
    // Tested again because the panel may have been destroyed while the dialog was open; the
    // QPointer is then null.
    if (controlPanel_)
        controlPanel_->setEnabled(true);
}
