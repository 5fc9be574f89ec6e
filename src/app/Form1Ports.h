#pragma once

#include "display/Form1.h"
#include "fare/CtlPorts.h"

// The main window as far as the control panel reaches into it. The cells,
// the labels and the stop-name line are the window's own ports
// (Form1::display()).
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
