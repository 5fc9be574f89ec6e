#pragma once

// The backlight and the ticket preview seen through the views they drive:
// the main window's picture and labels, the control panel's preview surface
// and company list.

#include "backlight/Backlight.h"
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
    void draw(const TicketPreviewRequest& request) override;
    void refresh() override;

private:
    frmCtl& ctl_;
    TicketHost& host_;
};

// Combo1 and the preview's size, as a plugin choice sets them.
class CtlTicketPanel : public TicketPanelPort {
public:
    explicit CtlTicketPanel(frmCtl& ctl) : ctl_(ctl) {}
    void ClearCompanies() override;
    void SetCompanies(const QStringList& names) override;
    void SetPreviewSize(int width, int height) override;

private:
    frmCtl& ctl_;
};
