/*
 * Finds the sound module's library, opens it on first demand and hands out the back-end it
 * creates. When the library cannot be loaded or lacks the entry point, a silent back-end with the
 * same interface takes its place, so callers need no special case. Whichever of the two was chosen
 * first is kept for the life of the object.
 */
#include "sound/SoundModuleFile.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Where no module could be opened: every channel stays closed and silent.
class SilentChannels : public AudioChannels {
public:
    void close(int) override {}
    void openWave(int, const QString&) override {}
    void openMidi(int, const QString&) override {}
    SoundPlay play(int) override { return {}; }
    void stop(int) override {}
};

class SilentBackend : public SoundBackend {
public:
    // Keeps the loader's message so that a later makeNameReader can report why there is no reader.
    explicit SilentBackend(QString why) : why_(std::move(why)) {}
    AudioChannels& channels() override { return channels_; }
    std::unique_ptr<SpeechEngine> makeSpeechEngine() override { return nullptr; }
    std::unique_ptr<NameReader> makeNameReader(QString* error) override {
        if (error)
            *error = why_;
        return nullptr;
    }
    void setPostMixTap(std::function<void(const std::int16_t*, int)>) override {}
    void setEndListener(SoundEnds*) override {}

private:
    SilentChannels channels_;
    QString why_;
};

} // namespace

SoundModuleFile::SoundModuleFile(QString path)
    : path_(path.isEmpty() ? installedPath() : std::move(path)) {}

// The library stays mapped until the process ends, since the back-end's
// threads and atexit handlers of its libraries may still run code from it.
SoundModuleFile::~SoundModuleFile() = default;

// applicationDirPath needs a QCoreApplication, so one must exist before a SoundModuleFile is made
// with an empty path. cleanPath folds any "..": /usr/bin/../lib becomes /usr/lib.
QString SoundModuleFile::installedPath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" RID_SOUND_MODULE_RELDIR "/librid860-sound.so"));
}

// A failed opening is remembered too: the silent back-end fills backend_, so later calls return it
// without another try or another message.
SoundBackend& SoundModuleFile::backend() {
    if (backend_)
        return *backend_;
    library_.setFileName(path_);
    // Binds every symbol at load time, so an unresolved function fails here, where the silent
    // back-end can step in, and not at its first call.
    library_.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    auto create =
        library_.load()
            ? reinterpret_cast<RidCreateSoundBackend>(library_.resolve(RID_SOUND_BACKEND_ENTRY))
            : nullptr;
    if (create) {
        backend_.reset(create());
    } else {
        // Taken before unload, which may change the error text.
        const QString why = library_.errorString();
        std::fprintf(stderr, "rid860: no sound: %s\n", qPrintable(why));
        // Matters when the file loaded but had no entry point: loaded() asks library_.isLoaded()
        // and must then answer false.
        library_.unload();
        backend_ = std::make_unique<SilentBackend>(why);
    }
    return *backend_;
}
