#pragma once

#include "display/ChimeiCtl_DX.h"
#include "display/Form1.h"
#include "display/K_Degit.h"
#include "fare/CtlPorts.h"
#include "fare/Ports.h"

#include <QTimer>

// The main window and its stop-name element as the logic sees them.

// The main window's fare cells as the route operations and the fare
// presentation see them.
class Form1Cells : public FareCellsPort, public FareValuesPort {
public:
    explicit Form1Cells(Form1& form) : form_(form) {}

    void ResetDegit(int cell, bool lampTest) override;
    // A text that is a whole number written plainly ("0", "-1") is shown as
    // that number, so that the zero modes apply to it; any other text, a
    // route number with its leading zeros included, stays text.
    void setValue(int cell, const QString& value) override;
    void setNumber(int cell, qint32 value) override;
    void setText(int cell, const QString& text) override;

private:
    Form1& form_;
};

// The ticket-number labels of the main window.
class Form1Labels : public TicketLabelsPort {
public:
    explicit Form1Labels(Form1& form) : form_(form) {}

    void setCaption(int label, const QString& caption) override;
    void setLabelOneFace(Face face) override;

private:
    Form1& form_;
};

// The stop-name element with the scrolling the sliders set.
class ChimeiCtlAdapter : public StopNameCtlPort {
public:
    explicit ChimeiCtlAdapter(ChimeiCtl_DX& c) : c_(c) {}
    int TsugiwaMode() const override { return c_.TsugiwaMode(); }
    void setTsugiwaMode(int mode) override { c_.setTsugiwaMode(mode); }
    void SetChimei(const QString& text) override { c_.SetChimei(text); }
    void setSpeed(qint16 speed) override { c_.setSpeed(speed); }
    void setScrollStartWait(qint32 wait) override { c_.setScrollStartWait(wait); }

private:
    ChimeiCtl_DX& c_;
};

// The main window as far as the control panel reaches into it.
class Form1Adapter : public MainWindowPort {
public:
    explicit Form1Adapter(Form1& f) : f_(f) {}
    void SetCaption(const QString& caption) override { f_.setWindowTitle(caption); }
    void SetEnabled(bool enabled) override { f_.setEnabled(enabled); }
    bool ClockInUse() const override { return f_.TimeDegit(0)->isVisible(); }
    void StartClock() override { f_.Timer1()->start(); }
    void StopClock() override { f_.Timer1()->stop(); }
    void SetClockValue(int digit, const QString& value) override {
        f_.TimeDegit(digit)->setValue(value);
    }

private:
    Form1& f_;
};
