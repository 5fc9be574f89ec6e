/*
 * Checks the fare display window and its built-in panel picture against fixed pixel positions,
 * then drives the window with mouse events. The forty fare cells and their labels are painted by
 * the form rather than being child widgets: tests read them through state() and DisplayScene,
 * change them through display(), and send their clicks to the form itself. The stop name and the
 * time digits are real widgets with a geometry of their own. The double-click tests swap the
 * dialog for a lambda and judge the outcome both by cell properties and by the digits read back
 * from the drawn picture.
 */
#include "DegitReader.h"
#include "companion/TextB.h"
#include "display/DisplayScene.h"
#include "display/Form1.h"
#include "display/Form1Layout.h"
#include "display/PanelPicture.h"
#include "display/PanelPictureBuiltIn.h"
#include "fare/FarePresentation.h"

#include <QApplication>
#include <QFontInfo>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(Form1, WindowAndControlsStandWhereTheLayoutPutsThem) {
    Form1 f;
    EXPECT_EQ(f.size(), QSize(624, 341));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(f.isWindow());

    const int xs[] = {40, 97, 153, 210, 267, 323, 380, 437, 493, 550};
    const int ys[] = {124, 165, 207, 248};
    const int labelYs[] = {109, 150, 192, 233};
    const DisplayState& s = f.state();
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        // Cells run left to right in four rows of ten. Cell 23 gives row 2 and column 2, so it
        // must stand at (153, 207).
        const int row = (n - 1) / 10, col = (n - 1) % 10;
        const DegitCell& d = f.Degit(n);
        EXPECT_EQ(DisplayScene::cellRect(s, n), QRect(xs[col], ys[row], 52, 20));
        EXPECT_EQ(d.DegitStyle(), 1);
        EXPECT_EQ(d.Keta(), 4);
        // The bag must match exactly, so the digit count of 4 checked just above is not written
        // out, and neither is any other property besides the style.
        EXPECT_EQ(d.model().writeProperties(), (K_DegitModel::PropertyBag{{"DegitStyle", 1}}));
        // Labels start 15 pixels above their cell and are 16 high, so they share one pixel row
        // with it. The bottom row also stands one pixel further left: label 31 is at x 39 while
        // its cell is at x 40.
        EXPECT_EQ(DisplayScene::labelRect(n),
                  QRect(xs[col] - (row == 3 ? 1 : 0), labelYs[row], 52, 16));
        // Captions count columns, not cells, so they start again in each row: cells 1, 11, 21 and
        // 31 all read a full-width 1.
        EXPECT_EQ(s.labels.caption(n), ToFullWidthDigits(QString::number(col + 1)));
    }
    EXPECT_FALSE(s.labels.visible);
    EXPECT_EQ(s.labels.colour, QColor(Qt::white));
    const QFont number = DisplayScene::labelFont(TicketLabelsPort::Face::Number);
    EXPECT_EQ(number.family(), QStringLiteral("K_NumC2"));
    EXPECT_DOUBLE_EQ(number.pointSizeF(), 9.75);
    // QFontInfo reports the font really used, not the one asked for. This holds only where the
    // requested family resolves to IPAGothic.
    EXPECT_EQ(QFontInfo(number).family(), QStringLiteral("IPAGothic"));

    EXPECT_EQ(f.stopName().geometry(), QRect(140, 26, 432, 56));
    // The form is not shown in this test, so isVisible() would be false for any child. isHidden()
    // tells whether the widget itself was hidden.
    EXPECT_FALSE(f.stopName().isHidden());
    EXPECT_EQ(f.stopName().BackColor(), RGB(64, 64, 64));
    EXPECT_EQ(f.stopName().ForeColor(), RGB(255, 192, 128));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(f.TimeDegit(i)->geometry(), QRect(i == 0 ? 363 : 390, 2, 26, 20));
        EXPECT_TRUE(f.TimeDegit(i)->isHidden());
        EXPECT_EQ(f.TimeDegit(i)->Keta(), 2);
    }

    EXPECT_EQ(f.Timer1()->interval(), 1000);
    EXPECT_FALSE(f.Timer1()->isActive());
    // The picture is one row taller than the window, so its last row, y 341, falls below the
    // visible area.
    EXPECT_EQ(s.panels[0].size(), QSize(624, 342));
    EXPECT_EQ(s.picture, s.panels[0]);
}

TEST(Form1, RoundedOutlineTakesOffOnlyTheCornerPixels) {
    Form1 f;
    f.applyRoundedShape();
    const QRegion mask = f.mask();
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 624, 341));
    for (QPoint corner : {QPoint(0, 0), QPoint(623, 0), QPoint(0, 340), QPoint(623, 340)})
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    for (QPoint in : {QPoint(1, 0), QPoint(0, 1), QPoint(622, 0), QPoint(623, 339), QPoint(1, 340),
                      QPoint(300, 170)})
        EXPECT_TRUE(mask.contains(in)) << in.x() << "," << in.y();
    // Taking four corner pixels from a 2 by 2 area would leave nothing, so a size this small must
    // come back as the full rectangle.
    EXPECT_EQ(Form1::roundedRegion(2, 2), QRegion(0, 0, 2, 2));
}

// Where no control lies in front, the window shows its picture pixel for
// pixel, and the window colour where a smaller picture does not reach.
TEST(Form1, ThePictureShowsEverywhereTheControlsLeaveFree) {
    // One size is that of the built-in picture, one leaves part of the window uncovered, and one
    // reaches past the window on the right and below.
    for (const QSize size : {QSize(624, 342), QSize(300, 101), QSize(700, 400)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        QImage picture(size, QImage::Format_RGB32);
        // Red and green repeat every 256 pixels and blue carries the quotients, so no two
        // positions share a colour and a shifted or scaled picture is noticed. Pixel (300, 260)
        // gets red 44, green 4 and blue 64 + 16 = 80.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 16));
        Form1 f;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.display().setPicture(picture);
        const QImage shown = f.grab().toImage();
        const QRgb window = f.palette().window().color().rgb();
        int wrong = 0, free = 0;
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x) {
                // childAt() finds only visible child widgets. The painted cells are unknown to it
                // and need their own lookup.
                if (f.childAt(x, y) || DisplayScene::cellAt(f.state(), QPoint(x, y)))
                    continue;
                ++free;
                const QRgb want = picture.rect().contains(x, y) ? picture.pixel(x, y) : window;
                wrong += shown.pixel(x, y) != want;
            }
        // The window has 624 x 341 = 212784 pixels. This floor keeps the test from passing merely
        // because nearly all of them were skipped.
        EXPECT_GT(free, 100000);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Form1, ACloseRequestIsHandedOnAndTheWindowStays) {
    Form1 f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Unwired, the request is refused rather than hiding the display for good.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    int asked = 0;
    QObject::connect(&f, &Form1::closeRequested, [&asked] { ++asked; });
    // Having a listener does not make the close succeed: the signal goes out once and the window
    // still refuses.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(f.isVisible());
}

TEST(PanelPicture, DrawsTheGroundOutlineBandsGridAndTexts) {
    const QImage img = PanelPicture::builtIn();
    ASSERT_EQ(img.size(), QSize(624, 342));
    auto at = [&img](int x, int y) { return img.pixelColor(x, y); };
    const QColor white(255, 255, 255), black(0, 0, 0), ground(84, 84, 84);
    EXPECT_EQ(at(300, 0), QColor(203, 203, 203));
    EXPECT_EQ(at(0, 200), QColor(203, 203, 203));
    EXPECT_EQ(at(300, 341), QColor(168, 168, 168));
    EXPECT_EQ(at(623, 200), QColor(168, 168, 168));
    EXPECT_EQ(at(300, 1), ground);
    EXPECT_EQ(at(300, 2), black);
    EXPECT_EQ(at(300, 15), black);
    EXPECT_EQ(at(300, 16), ground);
    EXPECT_EQ(at(300, 328), black);
    EXPECT_EQ(at(300, 339), black);
    EXPECT_EQ(at(10, 100), ground);
    // Stop-name box and its field.
    EXPECT_EQ(at(17, 50), white);
    EXPECT_EQ(at(605, 50), white);
    EXPECT_EQ(at(300, 21), white);
    EXPECT_EQ(at(300, 88), white);
    // Both points lie inside the stop-name field near opposite corners, so the field must have one
    // colour there. It starts at x 140, which is why x 139 is still ground.
    EXPECT_EQ(at(140, 27), at(570, 81));
    EXPECT_GT(at(300, 50).red(), 84);
    EXPECT_EQ(at(139, 50), ground);
    // The grid lines.
    for (int x : {17, 37, 94, 151, 208, 264, 321, 377, 434, 490, 547, 604, 605})
        EXPECT_EQ(at(x, 140), white) << x;
    for (int y : {105, 146, 188, 229, 271})
        EXPECT_EQ(at(300, y), white) << y;
    EXPECT_EQ(at(300, 311), white);
    EXPECT_EQ(at(300, 312), white);
    EXPECT_EQ(at(300, 300), ground);

    // Text is judged by the number of bright pixels in an area, with loose limits, so the exact
    // glyph shapes do not matter here.
    auto whiteIn = [&](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += at(x, y).lightness() > 200;
        return n;
    };
    EXPECT_GT(whiteIn(QRect(37, 30, 73, 50)), 200); // 次は
    EXPECT_EQ(whiteIn(QRect(112, 30, 25, 50)), 0);
    EXPECT_GT(whiteIn(QRect(19, 108, 17, 160)), 200); // 整理券／運賃
    // The caption column is one cell: no row line crosses it, and the lines
    // between the rows begin at its right edge.
    for (int y = 106; y < 271; ++y)
        EXPECT_LT(whiteIn(QRect(18, y, 19, 1)), 19) << "a line across the caption at row " << y;
    // From the caption's right edge at x 37 to the frame at x 605 the line must be unbroken, all
    // 569 pixels of it.
    for (int y : {146, 188, 229})
        EXPECT_EQ(whiteIn(QRect(37, y, 605 - 37 + 1, 1)), 605 - 37 + 1) << y;
    EXPECT_GT(whiteIn(QRect(300, 314, 300, 13)), 100); // the note, at the right
    EXPECT_EQ(whiteIn(QRect(20, 314, 150, 13)), 0);

    // Each cell: dim digits where its fare cell stands, nothing above them.
    auto litIn = [&](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += at(x, y) != ground;
        return n;
    };
    for (int n = 1; n <= 40; ++n) {
        const int x = Form1Layout::cellX(n), y = Form1Layout::cellY(n);
        EXPECT_GT(litIn(QRect(x, y, 52, 20)), 100) << n;
        // The strip above each cell is where its label appears, so the picture must leave it bare.
        // For cell 1 it covers rows 108 to 121.
        EXPECT_EQ(litIn(QRect(x, y - 16, 52, 14)), 0) << n;
    }
}

// The display starts with the picture the build drew: it must be the one the
// program's drawing gives with the faces installed here, pixel for pixel.
TEST(PanelPicture, TheKeptPictureIsTheDrawingItself) {
    const QImage kept = PanelPicture::builtIn();
    const QImage drawn = PanelPicture::draw();
    // The loop reads both pictures at the same coordinates, so a size mismatch has to stop the
    // test first.
    ASSERT_EQ(kept.size(), drawn.size());
    ASSERT_EQ(kept.format(), drawn.format());
    int differ = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x)
            differ += kept.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_EQ(differ, 0);
}

// Delivers the event directly and synchronously. The global position is passed separately because
// the window may move between two events of one drag.
void sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons buttons, QPoint global) {
    QMouseEvent e(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// A press at `local` of `target`, then a drag of (+30, +20).
QPoint dragBy(Form1& f, QWidget* target, QPoint local, Qt::MouseButton button) {
    const QPoint before = f.pos();
    // Taken once, before the press. Mapping again after the window had moved would add the
    // window's own shift to the pointer's path.
    const QPoint g = target->mapToGlobal(local);
    sendMouse(target, QEvent::MouseButtonPress, local, button, button, g);
    // A move event has no button that caused it, so that argument is NoButton, while the held
    // button stays in the set of pressed ones.
    sendMouse(target, QEvent::MouseMove, local + QPoint(30, 20), Qt::NoButton, button,
              g + QPoint(30, 20));
    sendMouse(target, QEvent::MouseButtonRelease, local + QPoint(30, 20), button, Qt::NoButton,
              g + QPoint(30, 20));
    // Returns the distance moved rather than a position, so several drags can follow one another
    // without putting the window back.
    return f.pos() - before;
}

TEST(Form1, LeftPressOnTheBareFaceMovesTheWindow) {
    Form1 f;
    f.move(100, 100);
    f.show();
    EXPECT_EQ(dragBy(f, &f, QPoint(10, 100), Qt::LeftButton), QPoint(30, 20));
    EXPECT_EQ(dragBy(f, &f, QPoint(10, 100), Qt::RightButton), QPoint(0, 0));
    EXPECT_EQ(dragBy(f, &f, QPoint(10, 100), Qt::MiddleButton), QPoint(0, 0));
    // A hidden label is no control: the face under it moves the window.
    EXPECT_EQ(dragBy(f, &f, QPoint(60, 112), Qt::LeftButton), QPoint(30, 20));
}

TEST(Form1, PressOnAControlDoesNotMoveTheWindow) {
    Form1 f;
    f.move(100, 100);
    f.show();
    // Visible labels count as controls, unlike the hidden one that lets a drag through in the test
    // above.
    f.display().setLabelsVisible(true);
    const QPoint cell5 = DisplayScene::cellRect(f.state(), 5).topLeft();
    EXPECT_EQ(dragBy(f, &f, cell5 + QPoint(5, 5), Qt::LeftButton), QPoint(0, 0));
    const QPoint label1 = DisplayScene::labelRect(1).topLeft();
    EXPECT_EQ(dragBy(f, &f, label1 + QPoint(5, 5), Qt::LeftButton), QPoint(0, 0));
    // The stop name is a widget, and Qt passes a mouse event it does not accept on to the parent.
    // The press must not start a move that way either.
    EXPECT_EQ(dragBy(f, &f.stopName(), QPoint(5, 5), Qt::LeftButton), QPoint(0, 0));
    EXPECT_EQ(dragBy(f, &f.stopName(), QPoint(100, 20), Qt::LeftButton), QPoint(0, 0));
    // The face between them still moves it.
    EXPECT_EQ(dragBy(f, &f, label1 + QPoint(54, 5), Qt::LeftButton), QPoint(30, 20));
}

// Cell i starts with the value 10 * i, so cell 1 shows 10 and cell 40 shows 400. The control panel
// must be disabled while the dialog is up.
class DoubleClick : public ::testing::Test {
protected:
    DoubleClick() {
        for (int i = 1; i <= 40; ++i)
            form.display().setNumber(i, 10 * i);
        form.setControlPanel(&panel);
    }

    // The dialog answers with these values and `result`.
    void answer(qint16 zm, qint16 sh, qint16 fz, int result) {
        // The arguments are captured by value because the lambda runs after answer() has returned.
        // The values are handed back whatever the result is: 1 stands for confirmed, 0 for
        // cancelled.
        form.setCellDialog([=, this](QWidget* owner, int, qint16& z, qint16& s, qint16& f) {
            ++dialogs;
            EXPECT_EQ(owner, &form);
            EXPECT_FALSE(panel.isEnabled());
            z = zm, s = sh, f = fz;
            return result;
        });
    }

    Form1 form;
    QWidget panel;
    int dialogs = 0;
};

TEST_F(DoubleClick, ConfirmedDialogGivesEveryCellTheClickedCellsFormat) {
    form.display().editCell(7, [](DegitCell& c) {
        c.setKeta(2);
        c.setValue(70);
    });
    answer(1, 1, 3, 1);
    form.Degit_DblClick(3);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(panel.isEnabled());
    for (int i = 1; i <= 40; ++i) {
        SCOPED_TRACE(i);
        const DegitCell& d = form.Degit(i);
        EXPECT_EQ(d.ZeroMode(), 1);
        EXPECT_EQ(d.Shift(), 1);
        EXPECT_EQ(d.FillZero(), i == 7 ? 2 : 3); // cut to the cell's own two digits
    }
    // Value 10 filled with zeros to three digits is 010, and a shift of one moves it left, leaving
    // a blank at the end.
    EXPECT_EQ(readDigits(form.Degit(1)), QStringLiteral("010 "));
    EXPECT_EQ(readDigits(form.Degit(40)), QStringLiteral("400 "));
    EXPECT_EQ(readDigits(form.Degit(7)), QStringLiteral("0 ")); // 70, shifted, last two
}

// Cancelling does not roll back the clicked cell. It only keeps the new format from spreading to
// the others.
TEST_F(DoubleClick, CancelledDialogChangesOnlyTheClickedCell) {
    answer(1, 2, 4, 0);
    form.Degit_DblClick(12);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_EQ(form.Degit(12).Shift(), 2);
    EXPECT_EQ(readDigits(form.Degit(12)), QStringLiteral("20  ")); // 0120, shifted by two
    for (int i : {1, 11, 13, 40}) {
        EXPECT_EQ(form.Degit(i).Shift(), 0) << i;
        EXPECT_EQ(form.Degit(i).FillZero(), 0) << i;
    }
    EXPECT_EQ(readDigits(form.Degit(13)), QStringLiteral(" 130"));
}

TEST_F(DoubleClick, CellWithoutUserSetOpensNothing) {
    form.display().editCell(5, [](DegitCell& c) { c.setUserSet(false); });
    answer(1, 1, 1, 1);
    form.Degit_DblClick(5);
    // The prepared answer would confirm and change the format, so a dialog opened by mistake would
    // show in the count and in the shift.
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_EQ(form.Degit(5).Shift(), 0);
}

TEST_F(DoubleClick, ARealDoubleClickOnACellRunsTheFlow) {
    form.show();
    answer(3, 0, 0, 1);
    QTest::mouseDClick(&form, Qt::LeftButton, {},
                       DisplayScene::cellRect(form.state(), 22).topLeft() + QPoint(10, 10));
    EXPECT_EQ(dialogs, 1);
    // Cell 30 is not the one clicked, so its new mode shows that the confirmed format reached
    // other cells too.
    EXPECT_EQ(form.Degit(30).ZeroMode(), 3);
    // Between the cells there is none to open.
    QTest::mouseDClick(&form, Qt::LeftButton, {}, QPoint(10, 300));
    // The second click at (10, 300) lies left of the first column and below the last row, which
    // ends at y 267, so the count stays at one.
    EXPECT_EQ(dialogs, 1);
}

} // namespace
