#include "app/SoundModuleHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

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
    AudioChannels& channels() override { return channels_; }
    std::unique_ptr<SpeechEngine> makeSpeechEngine() override { return nullptr; }
    void setPostMixTap(std::function<void(const std::int16_t*, int)>) override {}
    void setEndListener(SoundEnds*) override {}

private:
    SilentChannels channels_;
};

} // namespace

SoundModuleHost::SoundModuleHost(QString modulePath)
    : path_(modulePath.isEmpty() ? installedModulePath() : std::move(modulePath)) {}

SoundModuleHost::~SoundModuleHost() {
    // The engine's maker holds the back-end's device; let it finish before
    // either goes. The library stays mapped until the process ends, since
    // the back-end's threads and atexit handlers of its libraries may
    // still run code from it.
    if (maker_.joinable())
        maker_.join();
    firstEngine_ = {};
    if (backend_)
        backend_->setEndListener(nullptr);
    backend_.reset();
}

bool SoundModuleHost::modulePresent() const {
    return QFileInfo(path_).isFile();
}

void SoundModuleHost::soundEnded(quint64 play) {
    QMetaObject::invokeMethod(
        this,
        [this, play] {
            if (ends_)
                ends_->soundEnded(play);
        },
        Qt::QueuedConnection);
}

void SoundModuleHost::speechEnded(quint64 speech) {
    QMetaObject::invokeMethod(
        this,
        [this, speech] {
            if (ends_)
                ends_->speechEnded(speech);
        },
        Qt::QueuedConnection);
}

QString SoundModuleHost::installedModulePath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" RID_SOUND_MODULE_RELDIR "/librid860-sound.so"));
}

void SoundModuleHost::openAfterFirstPaint(QWidget& first, QWidget& second) {
    first_ = &first;
    second_ = &second;
    first.installEventFilter(this);
    second.installEventFilter(this);
}

bool SoundModuleHost::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && (watched == first_ || watched == second_)) {
        watched->removeEventFilter(this);
        (watched == first_ ? first_ : second_) = nullptr;
        // After the paint that is being handled now has gone to the screen.
        if (!first_ && !second_)
            QTimer::singleShot(0, this, [this] { open(); });
    }
    return false;
}

void SoundModuleHost::open() {
    if (backend_)
        return;
    if (first_)
        first_->removeEventFilter(this);
    if (second_)
        second_->removeEventFilter(this);
    first_ = second_ = nullptr;

    library_.setFileName(path_);
    library_.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    auto create =
        library_.load()
            ? reinterpret_cast<RidCreateSoundBackend>(library_.resolve(RID_SOUND_BACKEND_ENTRY))
            : nullptr;
    if (create) {
        backend_.reset(create());
    } else {
        std::fprintf(stderr, "rid860: no sound: %s\n", qPrintable(library_.errorString()));
        library_.unload();
        backend_ = std::make_unique<SilentBackend>();
    }
    backend_->setEndListener(this);
    emit opened();
    SoundBackend* backend = backend_.get();
    std::promise<std::unique_ptr<SpeechEngine>> made;
    firstEngine_ = made.get_future();
    maker_ = std::thread([this, backend, made = std::move(made)]() mutable {
        made.set_value(backend->makeSpeechEngine());
        // After the engine is handed over: whoever hears `ready` takes it
        // without waiting.
        QMetaObject::invokeMethod(this, &SoundModuleHost::announceReady, Qt::QueuedConnection);
    });
}

SoundBackend& SoundModuleHost::backend() {
    open();
    return *backend_;
}

std::unique_ptr<SpeechEngine> SoundModuleHost::takeSpeechEngine() {
    open();
    if (firstEngine_.valid())
        return firstEngine_.get();
    return backend_->makeSpeechEngine();
}

void SoundModuleHost::announceReady() {
    if (ready_)
        return;
    ready_ = true;
    emit ready();
}
