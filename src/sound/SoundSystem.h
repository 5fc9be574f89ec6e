#pragma once

#include "sound/EspeakSpeechEngine.h"
#include "sound/MixerChannels.h"
#include "sound/MixerDevice.h"
#include "sound/SndAPI.h"

#include <cstdio>
#include <memory>

// The audio side of one run, built in the order it depends on: the device,
// the four channels on it, mdlSndAPI over them. Create it before the KTape
// that uses makeSpeechEngine, and let that KTape go first (ReleaseTape at
// quit does), since speech plays on this device.
struct SoundSystem {
    MixerDevice device;
    MixerChannels channels{device};
    SndAPI snd{channels};

    // The factory KTape takes: null when the voice or the dictionary is
    // missing. The frame then only says 音合使用不可, so the cause goes to
    // standard error for whoever wonders why.
    std::unique_ptr<SpeechEngine> makeSpeechEngine(const EspeakSpeechEngine::Config& config = {}) {
        QString error;
        auto engine = EspeakSpeechEngine::create(device, config, &error);
        if (!engine)
            std::fprintf(stderr, "rid860: speech unavailable: %s\n",
                         error.toLocal8Bit().constData());
        return engine;
    }
};
