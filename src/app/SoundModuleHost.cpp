/*
 * Opens the sound module late and passes its news to the window thread. The first paint of both
 * widgets, or an earlier call to backend or takeSpeechEngine, leads to open, which starts maker_
 * on the first speech engine. That engine travels through the firstEngine_ future, and
 * announceReady follows as a queued call.
 */
#include "app/SoundModuleHost.h"

#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

SoundModuleHost::SoundModuleHost(QString modulePath) : file_(std::move(modulePath)) {}

SoundModuleHost::~SoundModuleHost() {
    // The engine's maker holds the back-end's device; let it finish before
    // the back-end goes.
    if (maker_.joinable())
        maker_.join();
    // An engine nobody took is destroyed here, while its back-end still exists.
    firstEngine_ = {};
    if (file_.isOpen())
        file_.backend().setEndListener(nullptr);
}

bool SoundModuleHost::modulePresent() const {
    return QFileInfo(file_.path()).isFile();
}

void SoundModuleHost::soundEnded(quint64 play) {
    // ends_ is read on this object's thread, not the back-end's, so setEnds needs no lock there; a
    // call still queued when the host is destroyed is dropped.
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
    return SoundModuleFile::installedPath();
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
    // The event is passed on, so the widget still paints.
    return false;
}

void SoundModuleHost::open() {
    // A second pass would assign to a joinable maker_, which terminates the program.
    if (file_.isOpen())
        return;
    // When a caller opens the module before both paints, the filters still installed have no more
    // work.
    if (first_)
        first_->removeEventFilter(this);
    if (second_)
        second_->removeEventFilter(this);
    first_ = second_ = nullptr;

    SoundBackend* backend = &file_.backend();
    backend->setEndListener(this);
    emit opened();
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
    return file_.backend();
}

std::unique_ptr<SpeechEngine> SoundModuleHost::takeSpeechEngine() {
    open();
    // get leaves the future invalid, so only the first call takes this branch; it blocks while
    // maker_ is still making the engine.
    if (firstEngine_.valid())
        return firstEngine_.get();
    return file_.backend().makeSpeechEngine();
}

void SoundModuleHost::announceReady() {
    if (ready_)
        return;
    ready_ = true;
    emit ready();
}
