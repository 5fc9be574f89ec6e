#pragma once

#include "ctl/frmCtl.h"
#include "fare/CtlPorts.h"
#include "fare/Ports.h"

#include <QDialog>

// The control-panel window and the options window as the logic sees them.

// What the control panel window contributes to showing a stop.
class PanelInputsAdapter : public PanelInputsPort {
public:
    explicit PanelInputsAdapter(frmCtl& c) : c_(c) {}
    bool lateNight() const override { return c_.LateNight(); }
    int companyIndex() const override { return c_.CompanyIndex(); }

private:
    frmCtl& c_;
};

// The options window as the panel opens it: a dialog run modally.
class DialogOptionsWindow : public OptionsWindowPort {
public:
    explicit DialogOptionsWindow(QDialog& dialog) : dialog_(dialog) {}
    void ShowModal() override { dialog_.exec(); }

private:
    QDialog& dialog_;
};
