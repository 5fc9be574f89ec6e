#pragma once

#include "sound/NameReader.h"
#include "sound/SndAPI.h"
#include "sound/SpeechEngine.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// What the audio and speech libraries (SDL2_mixer, FluidSynth, espeak-ng,
// MeCab) give the program: the four sound channels on the one audio device,
// a maker of speech engines that speak on it and one of readers of stop
// names. The program and the route editor open it as a module of their own
// (SoundModuleFile), so that none of those libraries is loaded or relocated
// before they need it; the other tools and the tests link it directly.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    virtual AudioChannels& channels() = 0;
    // Null when the voice or the dictionary is missing; the cause goes to
    // standard error. Safe to call from another thread than the one that
    // made the back-end, one call at a time.
    virtual std::unique_ptr<SpeechEngine> makeSpeechEngine() = 0;
    // The reading of stop names the announcements use, with the user's words
    // file; null with `error` set when MeCab or its dictionary cannot be
    // loaded.
    virtual std::unique_ptr<NameReader> makeNameReader(QString* error) = 0;
    // Called from the audio thread with every mixed buffer; for measurements.
    virtual void setPostMixTap(std::function<void(const std::int16_t*, int frames)> tap) = 0;
    // Told of the end of every play of the channels and of every speech of
    // the engines made here (MixerDevice::setEndListener), on the back-end's
    // own threads; null for none.
    virtual void setEndListener(SoundEnds* listener) = 0;
};

// The module's one entry point, looked up by name.
#define RID_SOUND_BACKEND_ENTRY "rid860_create_sound_backend"
extern "C" {
using RidCreateSoundBackend = SoundBackend* (*)();
}
