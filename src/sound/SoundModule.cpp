// The entry point of the sound module the program opens after its first
// paint: the back-end over the real device, channels and speech engine, and
// the reader of stop names.
#include "sound/KanaReader.h"
#include "sound/SoundBackend.h"
#include "sound/SoundSystem.h"
#include "sound/SpeechSettings.h"

namespace {

// Adapts KanaReader to the NameReader interface, so callers on the other side of the module
// boundary need nothing of KanaReader itself. It owns the reader it is given.
class ModuleNameReader : public NameReader {
public:
    explicit ModuleNameReader(std::unique_ptr<KanaReader> reader) : reader_(std::move(reader)) {}
    void setRouteWordsFile(const QString& path) override {
        // An empty path hands over default-constructed Words in place of the earlier route's, so
        // no file is read for a route that has none.
        reader_->setRouteWords(path.isEmpty() ? KanaReader::Words()
                                              : KanaReader::readUserWords(path));
    }
    void setRouteStops(const QStringList& stops) override { reader_->setRouteStops(stops); }
    NameReading nameReading(const QString& name) override { return reader_->nameReading(name); }

private:
    std::unique_ptr<KanaReader> reader_;
};

// All five calls work on the one SoundSystem held here, so channels and speech share a device, and
// a single tap or end listener set on that device serves both.
class SystemBackend : public SoundBackend {
public:
    AudioChannels& channels() override { return sound_.channels; }
    std::unique_ptr<SpeechEngine> makeSpeechEngine() override { return sound_.makeSpeechEngine(); }
    std::unique_ptr<NameReader> makeNameReader(QString* error) override {
        auto reader = KanaReader::create({}, error, SpeechSettings::defaultWordsPath());
        if (!reader)
            return nullptr;
        return std::make_unique<ModuleNameReader>(std::move(reader));
    }
    void setPostMixTap(std::function<void(const std::int16_t*, int)> tap) override {
        sound_.device.setPostMixTap(std::move(tap));
    }
    void setEndListener(SoundEnds* listener) override { sound_.device.setEndListener(listener); }

private:
    SoundSystem sound_;
};

} // namespace

// The C linkage keeps the name unmangled and the default visibility exports it, since
// SoundModuleFile looks it up as RID_SOUND_BACKEND_ENTRY; the signature must stay that of
// RidCreateSoundBackend.
extern "C" __attribute__((visibility("default"))) SoundBackend* rid860_create_sound_backend() {
    return new SystemBackend;
}
