/*
 * Lets callers that know only the port interfaces drive the concrete window, stop-name element,
 * sound and tape objects. Apart from TapeFrameForwarder, an adapter holds a reference given at
 * construction, so the wrapped object must outlive it; values are asked for on each call and none
 * is cached here. TapeFrameForwarder holds a pointer instead, which can be filled in later.
 */
#pragma once

// The program's own pieces seen through the views the control panel and the
// fare presentation drive. Each adapter only forwards.

#include "ctl/frmCtl.h"
#include "display/ChimeiCtl_DX.h"
#include "display/Form1.h"
#include "display/K_Degit.h"
#include "fare/CtlPorts.h"
#include "sound/KTape.h"
#include "sound/SndAPI.h"

#include <QTimer>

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

class Form1Adapter : public MainWindowPort {
public:
    explicit Form1Adapter(Form1& f) : f_(f) {}
    void SetCaption(const QString& caption) override { f_.setWindowTitle(caption); }
    void SetEnabled(bool enabled) override { f_.setEnabled(enabled); }
    // There is no separate flag for the clock: it counts as in use while its first digit, index 0,
    // is visible. Qt reports a child as visible only while its window is shown too, so a hidden
    // main window also gives false.
    bool ClockInUse() const override { return f_.TimeDegit(0)->isVisible(); }
    // start() without an argument keeps the interval the timer already has; on a running timer it
    // begins that interval anew.
    void StartClock() override { f_.Timer1()->start(); }
    void StopClock() override { f_.Timer1()->stop(); }
    void SetClockValue(int digit, const QString& value) override {
        // The index is passed on unchecked, so the caller must keep to digits the window has,
        // counting from 0.
        f_.TimeDegit(digit)->setValue(value);
    }

private:
    Form1& f_;
};

class SoundAdapter : public SoundChannelsPort {
public:
    explicit SoundAdapter(SndAPI& s) : s_(s) {}
    void PlaySnd(const QString& file, const QString& key, bool wait) override {
        s_.PlaySnd(file, key, wait);
    }
    void CloseSndAll() override { s_.CloseSndAll(); }

private:
    SndAPI& s_;
};

class TapeAdapter : public AnnouncementPort {
public:
    explicit TapeAdapter(KTape& t) : t_(t) {}
    void LoadTapeData(const QString& folder, const QString& route) override {
        t_.LoadTapeData(folder, route);
    }
    void InitTape() override { t_.InitTape(); }
    void ReleaseTape() override { t_.ReleaseTape(); }
    void TapeNext() override { t_.TapeNext(); }
    void TapeBack() override { t_.TapeBack(); }
    void StopTape() override { t_.StopTape(); }
    void ShowTapeAdjust() override { t_.ShowTapeAdjust(); }
    int GetTapePos() const override { return t_.GetTapePos(); }
    int GetTapeStepFlag(int position) const override { return t_.GetTapeStepFlag(position); }
    bool SpeechAvailable() const override { return t_.SpeechAvailable(); }

private:
    KTape& t_;
};

// What the control panel window contributes to showing a stop.
class PanelInputsAdapter : public PanelInputsPort {
public:
    explicit PanelInputsAdapter(frmCtl& c) : c_(c) {}
    bool lateNight() const override { return c_.LateNight(); }
    int companyIndex() const override { return c_.CompanyIndex(); }

private:
    frmCtl& c_;
};

// The control panel's announcement frame, reached once the panel exists.
class TapeFrameForwarder : public TapeFramePort {
public:
    // Not owned. While it is null the calls below are dropped, not queued, so a state sent before
    // it is set has to be sent again. Whoever sets it must reset it to null before the panel goes
    // away.
    TapeFramePort* target = nullptr;
    void SetTapeFrameEnabled(bool on) override {
        if (target)
            target->SetTapeFrameEnabled(on);
    }
    void SetTapeFrameCaption(const QString& c) override {
        if (target)
            target->SetTapeFrameCaption(c);
    }
    void SetTapeButtonsEnabled(bool on) override {
        if (target)
            target->SetTapeButtonsEnabled(on);
    }
};
