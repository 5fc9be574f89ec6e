/*
 * Puts backlight pictures and label colours on the main window and draws ticket previews into the
 * control panel's own image. The draw step changes only that image; refresh then asks for the
 * repaint.
 */
#include "app/BacklightTicketPorts.h"

#include "companion/ColorRef.h"
#include "companion/FareCells.h"
#include "ctl/CtlWidgets.h"
#include "ctl/frmCtl.h"
#include "display/Form1.h"

#include <QLabel>
#include <QPainter>

Form1Backlight::Form1Backlight(Form1& form) : form_(form) {
    // imgRes(0) must be loaded by now, since a null picture there would be copied as null.
    for (int mode : {1, 2})
        if (form_.imgRes(mode).isNull())
            form_.imgRes(mode) = form_.imgRes(0);
}

void Form1Backlight::showBuiltIn(int mode) {
    form_.setPicture(form_.imgRes(mode));
}

void Form1Backlight::showPicture(const QImage& picture) {
    form_.setPicture(QPixmap::fromImage(picture));
}

void Form1Backlight::setLabelColour(ColorRef colour) {
    form_.setLabelColour(toQColor(colour));
}

void CtlTicketPreview::clear() {
    ctl_.Preview()->clear();
}

void CtlTicketPreview::draw(const QString& pluginPath, const TicketFields& fields) {
    QImage& image = ctl_.Preview()->image();
    // QPainter cannot begin on a null image.
    if (image.isNull())
        return;
    QPainter painter(&image);
    host_.DrawSeiriken(pluginPath, painter, fields);
}

void CtlTicketPreview::refresh() {
    ctl_.Preview()->update();
}
