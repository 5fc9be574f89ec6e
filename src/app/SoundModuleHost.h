#pragma once

#include "sound/SoundModuleFile.h"

#include <QObject>
#include <QString>

#include <future>
#include <memory>

class QWidget;

// The sound side of one run, opened only once the windows are on the screen:
// the module with the audio and speech libraries (SDL2_mixer, FluidSynth,
// espeak-ng, MeCab) is loaded on the first turn of the event loop after both
// windows have painted, and the first speech engine is then made on a worker
// thread. A caller that needs sound earlier (a route set pressed at once)
// opens it on the spot and waits for it.
//
// Without the module, or with a library of it missing, the program stays
// silent and says so in one line on standard error.
class SoundModuleHost : public QObject {
    Q_OBJECT
public:
    // `modulePath`: the module's file; empty for the one installed beside
    // the program (<bindir>/../<libdir>/rid860).
    explicit SoundModuleHost(QString modulePath = QString());
    ~SoundModuleHost() override;

    static QString installedModulePath();

    // Opens the module once both widgets have painted.
    void openAfterFirstPaint(QWidget& first, QWidget& second);

    // The channels, opening the module now if it is not open yet.
    SoundBackend& backend();
    bool isOpen() const { return file_.isOpen(); }
    // Whether the module could be opened (false: the silent stand-in).
    bool moduleLoaded() const { return file_.loaded(); }

    // The speech engine made ahead of time, waiting for it; any later one is
    // made on the spot. Null without a voice or dictionary.
    std::unique_ptr<SpeechEngine> takeSpeechEngine();

    // Opens the module and waits for the first speech engine, so that
    // `ready` has been sent when it returns.
    void awaitReady();
    bool isReady() const { return ready_; }

signals:
    // Once, within the call that opens the module, as soon as the back-end is
    // there (before anything plays on it).
    void opened();
    // Once: the module is open and the first speech engine has been made
    // (or is known to be missing).
    void ready();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void announceReady();

    SoundModuleFile file_;
    std::future<std::unique_ptr<SpeechEngine>> firstEngine_;
    QObject* first_ = nullptr;
    QObject* second_ = nullptr;
    bool ready_ = false;
};
