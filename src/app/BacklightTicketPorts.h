#pragma once

// The backlight and the ticket preview seen through the views they drive:
// the main window's picture and labels and the control panel's preview
// surface (its company list: app/OptionsAdapters.h).

#include "backlight/Backlight.h"
#include "fare/CtlPorts.h"
#include "fare/Ports.h"
#include "settings/TicketPluginPort.h"
#include "ticket/TicketHost.h"

class Form1;
class frmCtl;

class Form1Backlight : public PanelPictureView {
public:
    // Gives imgRes(1) and imgRes(2) the built-in panel of imgRes(0) where
    // they hold none, as the first-start options do.
    explicit Form1Backlight(Form1& form);
    void showBuiltIn(int mode) override;
    void showPicture(const QImage& picture) override;
    void setLabelColour(ColorRef colour) override;

private:
    Form1& form_;
};

// picSeirikenPrev: cleared white, drawn by the plugin host, repainted.
class CtlTicketPreview : public TicketPreviewPort {
public:
    CtlTicketPreview(frmCtl& ctl, TicketHost& host) : ctl_(ctl), host_(host) {}
    void clear() override;
    void draw(const QString& pluginPath, const TicketFields& fields) override;
    void refresh() override;

private:
    frmCtl& ctl_;
    TicketHost& host_;
};
