#pragma once

#include "app/SoundModuleHost.h"
#include "fare/CtlPorts.h"
#include "sound/KTape.h"
#include "sound/SndAPI.h"

class QWidget;

// The sound channels on the module's device. Closing before the module is
// open has nothing to close, so it does not open it.
class ModuleChannels : public AudioChannels {
public:
    explicit ModuleChannels(SoundModuleHost& host) : host_(host) {}
    void close(int channel) override {
        if (host_.isOpen())
            host_.backend().channels().close(channel);
    }
    void openWave(int channel, const QString& path) override {
        host_.backend().channels().openWave(channel, path);
    }
    void openMidi(int channel, const QString& path) override {
        host_.backend().channels().openMidi(channel, path);
    }
    SoundPlay play(int channel) override { return host_.backend().channels().play(channel); }
    void stop(int channel) override {
        if (host_.isOpen())
            host_.backend().channels().stop(channel);
    }

private:
    SoundModuleHost& host_;
};

// The announcement module as the control panel drives it, with the voice's
// adjustment dialog that needs a window. It is ready once the sound module
// has made its first speech engine; the route set waits for that, so that a
// route set pressed at once still speaks.
class TapeAdapter : public AnnouncementPort {
public:
    // `owner`: the window the adjustment dialog is modal over.
    TapeAdapter(KTape& t, SoundModuleHost& host, QWidget* owner)
        : t_(t), host_(host), owner_(owner) {}
    TapeLoad LoadTapeData(const QString& folder, const QString& route) override {
        return t_.LoadTapeData(folder, route);
    }
    bool TapeReady() const override { return host_.isReady(); }
    void RouteStops(const QStringList& names) override { t_.RouteStops(names); }
    // Told before the module is opened: the module must be where it is looked
    // for; whether its voice and dictionary load is known only once it is.
    bool SpeechExpected() const override { return host_.modulePresent() && t_.SpeechExpected(); }
    bool InitTape() override { return t_.InitTape(); }
    void ReleaseTape() override { t_.ReleaseTape(); }
    TapeCue TapeNext() override { return t_.TapeNext(); }
    TapeCue TapeBack() override { return t_.TapeBack(); }
    TapeSpeech SpeakTape(int position) override { return t_.SpeakTape(position); }
    void StopTape() override { t_.StopTape(); }
    // The voice's dialog over the engine's settings; nothing without an engine.
    void ShowTapeAdjust() override;
    int GetTapePos() const override { return t_.GetTapePos(); }
    int GetTapeStepFlag(int position) const override { return t_.GetTapeStepFlag(position); }
    bool SpeechAvailable() const override { return t_.SpeechAvailable(); }

private:
    KTape& t_;
    SoundModuleHost& host_;
    QWidget* owner_;
};
