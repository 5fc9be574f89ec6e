#pragma once

// The ticket preview seen through the view it drives: the control panel's
// preview surface (its company list: app/OptionsAdapters.h). The backlight
// draws on the main window's state (display/DisplayOptionTargets.h).

#include "fare/CtlPorts.h"
#include "fare/Ports.h"
#include "settings/TicketPluginPort.h"
#include "ticket/TicketHost.h"

class frmCtl;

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
