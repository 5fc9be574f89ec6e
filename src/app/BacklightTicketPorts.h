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

// The backlight buttons' reaction, as the control panel calls it.
class BacklightAdapter : public BacklightPort {
public:
    explicit BacklightAdapter(Backlight& b) : b_(b) {}
    void ApplyBacklight(int mode) override { b_.Option4_Click(mode); }

private:
    Backlight& b_;
};

// The plugin host as the options window asks it.
class TicketPluginAdapter : public TicketPluginPort {
public:
    explicit TicketPluginAdapter(TicketHost& h) : h_(h) {}
    bool GetPlgInfo(const QString& path, PlginInfo& info) override {
        return h_.GetPlgInfo(path, info);
    }
    QString PlgComment(const QString& path) override { return h_.PlgComment(path); }
    QStringList CorpNames(const QString& path) override { return h_.CorpNames(path); }

private:
    TicketHost& h_;
};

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
