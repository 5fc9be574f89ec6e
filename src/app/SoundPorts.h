#pragma once

#include "fare/CtlPorts.h"
#include "sound/KTape.h"
#include "sound/SndAPI.h"

class QWidget;

// The announcement module as the control panel drives it, with the voice's
// adjustment dialog that needs a window.
class TapeAdapter : public AnnouncementPort {
public:
    // `owner`: the window the adjustment dialog is modal over.
    TapeAdapter(KTape& t, QWidget* owner) : t_(t), owner_(owner) {}
    TapeLoad LoadTapeData(const QString& folder, const QString& route) override {
        return t_.LoadTapeData(folder, route);
    }
    bool InitTape() override { return t_.InitTape(); }
    void ReleaseTape() override { t_.ReleaseTape(); }
    void TapeNext() override { t_.TapeNext(); }
    void TapeBack() override { t_.TapeBack(); }
    void StopTape() override { t_.StopTape(); }
    // The voice's dialog over the engine's settings; nothing without an engine.
    void ShowTapeAdjust() override;
    int GetTapePos() const override { return t_.GetTapePos(); }
    int GetTapeStepFlag(int position) const override { return t_.GetTapeStepFlag(position); }
    bool SpeechAvailable() const override { return t_.SpeechAvailable(); }

private:
    KTape& t_;
    QWidget* owner_;
};
