#include "display/Form1.h"

#include "companion/DisplayFonts.h"
#include "companion/TextB.h"
#include "display/ChimeiLayout.h"
#include "display/Form1Layout.h"
#include "display/PanelPicture.h"
#include "display/PanelPictureBuiltIn.h"
#include "fare/Ports.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

using namespace Form1Layout;

namespace {

QLabel* makeLabel(QWidget* parent, const QString& caption, const QFont& font) {
    auto* l = new QLabel(caption, parent);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAutoFillBackground(false);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    l->hide();
    return l;
}

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    DisplayFonts::install();
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(kClientWidth, kClientHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowIcon(QIcon(QPixmap::fromImage(PanelPicture::icon())));

    QFont labelFont(DisplayFonts::numberLabels());
    labelFont.setPointSizeF(9.75);
    for (int n = 1; n <= kFareCells; ++n) {
        auto* d = new K_Degit(this);
        d->setObjectName(QStringLiteral("Degit(%1)").arg(n));
        d->readProperties({{QStringLiteral("DegitStyle"), 1}});
        d->move(cellX(n), cellY(n));
        degit_[static_cast<size_t>(n)] = d;
        connect(d, &K_Degit::DblClick, this, [this, n] { Degit_DblClick(n); });

        QLabel* l =
            makeLabel(this, ToFullWidthDigits(QString::number((n - 1) % kColumns + 1)), labelFont);
        l->setObjectName(QStringLiteral("lblSeiriNum(%1)").arg(n));
        l->setGeometry(labelX(n), labelY(n), kLabelWidth, kLabelHeight);
        label_[static_cast<size_t>(n)] = l;
    }
    // A label reaches one pixel into the cell below it; the cell covers it
    // there, as the panel's digit windows cover its painted labels.
    for (int n = 1; n <= kFareCells; ++n)
        label_[static_cast<size_t>(n)]->lower();

    auto* spare = new K_Degit(this);
    spare->setObjectName(QStringLiteral("Degit(0)"));
    spare->move(140, 2);
    spare->hide();
    degit_[0] = spare;

    QFont spareFont(DisplayFonts::spareLabel());
    spareFont.setPointSizeF(12.75);
    spareFont.setBold(true);
    label_[0] = makeLabel(this, QStringLiteral("１"), spareFont);
    label_[0]->setObjectName(QStringLiteral("lblSeiriNum(0)"));
    label_[0]->setGeometry(79, 3, kLabelWidth, kLabelHeight);

    const int timeX[2] = {363, 390};
    for (int i = 0; i < 2; ++i) {
        auto* t = new K_Degit(this);
        t->setObjectName(QStringLiteral("TimeDegit(%1)").arg(i));
        t->readProperties({{QStringLiteral("Keta"), 2}});
        t->setGeometry(timeX[i], 2, 26, 20);
        t->hide();
        time_[static_cast<size_t>(i)] = t;
    }

    chimeiHost_ = new QWidget(this);
    chimeiHost_->setObjectName(QStringLiteral("ChimeiHost"));
    chimeiHost_->setGeometry(kChimeiX, kChimeiY, Chimei::FrameWidth, Chimei::FrameHeight);

    timer1_ = new QTimer(this);
    timer1_->setInterval(1000);

    imgRes_[0] = QPixmap::fromImage(PanelPicture::builtIn());
    setPicture(imgRes_[0]);
}

void Form1::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

QRegion Form1::roundedRegion(int w, int h) {
    // A 3 × 3 corner ellipse takes exactly the corner pixel off each corner.
    if (w < 3 || h < 3)
        return QRegion(0, 0, std::max(w, 0), std::max(h, 0));
    return QRegion(1, 0, w - 2, h) + QRegion(0, 1, w, h - 2);
}

void Form1::applyRoundedShape() {
    const QRect client = rect();
    setMask(roundedRegion(client.width(), client.height()));
    update();
}

void Form1::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The picture is one row taller than the client area; its last row is
    // never seen.
    p.fillRect(rect(), palette().window());
    // The picture goes in bands of a few rows. Qt hands a fill of 96 spans
    // or more to its pool threads and waits for them all; the cells in
    // front of the picture cut each row into up to kColumns + 1 spans, so
    // the whole picture in one call would be split, and starting and waking
    // those threads costs more than the copy itself, most of all on a busy
    // machine. The pixels are the same.
    constexpr int kBandRows = 95 / (kColumns + 1);
    const int rows = std::min(picture_.height(), height());
    for (int y = 0; y < rows; y += kBandRows)
        p.drawPixmap(QPoint(0, y), picture_,
                     QRect(0, y, picture_.width(), std::min(kBandRows, rows - y)));
}

void Form1::closeEvent(QCloseEvent* e) {
    // The program ends only through the quit question, which hides this
    // window itself when the answer is yes.
    e->ignore();
    emit closeRequested();
}

void Form1::mousePressEvent(QMouseEvent* e) {
    // Only the bare face moves the window; controls keep their presses, and
    // a press that reaches here from a control has been ignored by it.
    if (e->button() != Qt::LeftButton || childAt(e->position().toPoint()) != nullptr) {
        e->ignore();
        return;
    }
    e->accept();
    if (QWindow* w = windowHandle(); w && w->startSystemMove())
        return;
    dragging_ = true;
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

void Form1::Degit_DblClick(int index) {
    K_Degit* cell = Degit(index);
    if (!cell->UserSet())
        return;
    // The route operations must not change the cells while the dialog is up.
    if (controlPanel_)
        controlPanel_->setEnabled(false);
    if (cell->ShowSetDlg() == 1) {
        const qint16 zeroMode = cell->ZeroMode(), shift = cell->Shift(),
                     fillZero = cell->FillZero();
        for (int i = 1; i <= kFareCells; ++i) {
            K_Degit* d = Degit(i);
            const DegitValue v = d->Value();
            d->setShift(shift);
            d->setFillZero(fillZero);
            d->setZeroMode(zeroMode);
            d->setValue(v);
        }
    }
    if (controlPanel_)
        controlPanel_->setEnabled(true);
}

void Form1::setLabelColour(const QColor& colour) {
    for (int i = 1; i <= kFareCells; ++i) {
        QLabel* l = lblSeiriNum(i);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
    }
}
