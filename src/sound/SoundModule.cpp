// The entry point of the sound module the program opens after its first
// paint: the back-end over the real device, channels and speech engine.
#include "sound/SoundBackend.h"
#include "sound/SoundSystem.h"

namespace {

class SystemBackend : public SoundBackend {
public:
    AudioChannels& channels() override { return sound_.channels; }
    std::unique_ptr<SpeechEngine> makeSpeechEngine() override { return sound_.makeSpeechEngine(); }
    void setPostMixTap(std::function<void(const std::int16_t*, int)> tap) override {
        sound_.device.setPostMixTap(std::move(tap));
    }
    void setEndListener(SoundEnds* listener) override { sound_.device.setEndListener(listener); }

private:
    SoundSystem sound_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) SoundBackend* rid860_create_sound_backend() {
    return new SystemBackend;
}
