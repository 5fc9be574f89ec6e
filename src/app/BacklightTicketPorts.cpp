/*
 * Passes a ticket preview on to the control panel's image: cleared first, then painted through the
 * plugin host, with refresh asking for the repaint.
 */
#include "app/BacklightTicketPorts.h"

#include "ctl/CtlWidgets.h"
#include "ctl/frmCtl.h"

#include <QPainter>

void CtlTicketPreview::clear() {
    ctl_.Preview()->clear();
}

void CtlTicketPreview::draw(const QString& pluginPath, const TicketFields& fields) {
    QImage& image = ctl_.Preview()->image();
    if (image.isNull())
        return;
    QPainter painter(&image);
    host_.DrawSeiriken(pluginPath, painter, fields);
}

void CtlTicketPreview::refresh() {
    ctl_.Preview()->update();
}
