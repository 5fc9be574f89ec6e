#include "app/SoundModuleHost.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

SoundModuleHost::SoundModuleHost(QString modulePath) : file_(std::move(modulePath)) {}

SoundModuleHost::~SoundModuleHost() {
    // The engine's worker holds the back-end's device; let it finish before
    // the back-end goes.
    if (firstEngine_.valid())
        firstEngine_.wait();
    firstEngine_ = {};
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
    return false;
}

void SoundModuleHost::open() {
    if (file_.isOpen())
        return;
    if (first_)
        first_->removeEventFilter(this);
    if (second_)
        second_->removeEventFilter(this);
    first_ = second_ = nullptr;

    SoundBackend* backend = &file_.backend();
    emit opened();
    firstEngine_ = std::async(std::launch::async, [this, backend] {
        auto engine = backend->makeSpeechEngine();
        QMetaObject::invokeMethod(this, &SoundModuleHost::announceReady, Qt::QueuedConnection);
        return engine;
    });
}

SoundBackend& SoundModuleHost::backend() {
    open();
    return file_.backend();
}

std::unique_ptr<SpeechEngine> SoundModuleHost::takeSpeechEngine() {
    open();
    if (firstEngine_.valid())
        return firstEngine_.get();
    return file_.backend().makeSpeechEngine();
}

void SoundModuleHost::awaitReady() {
    open();
    if (firstEngine_.valid())
        firstEngine_.wait();
    announceReady();
}

void SoundModuleHost::announceReady() {
    if (ready_)
        return;
    ready_ = true;
    emit ready();
}
