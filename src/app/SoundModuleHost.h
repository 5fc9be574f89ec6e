#pragma once

#include "sound/SoundModuleFile.h"

#include <QObject>
#include <QString>

#include <future>
#include <memory>
#include <thread>

class QWidget;

// The sound side of one run, opened only once the windows are on the screen:
// the module with the audio and speech libraries (SDL2_mixer, FluidSynth,
// espeak-ng, MeCab) is loaded on the first turn of the event loop after both
// windows have painted, and the first speech engine is then made on a worker
// thread. A caller that needs sound earlier (a key pressed at once) opens it
// on the spot; what needs the speech engine waits for `ready`.
//
// The back-end's news of sounds and speeches that have ended comes on its own
// threads; the host brings it to the window thread, to `ends`.
//
// Without the module, or with a library of it missing, the program stays
// silent and says so in one line on standard error.
class SoundModuleHost : public QObject, private SoundEnds {
    Q_OBJECT
public:
    // `modulePath`: the module's file; empty for the one installed beside
    // the program (<bindir>/../<libdir>/rid860).
    explicit SoundModuleHost(QString modulePath = QString());
    ~SoundModuleHost() override;

    static QString installedModulePath();
    // Whether the module's file is there, before it is opened.
    bool modulePresent() const;
    // Where the news of ended sounds and speeches goes, on this object's
    // thread; null for nowhere.
    void setEnds(SoundEnds* ends) { ends_ = ends; }

    // Opens the module once both widgets have painted.
    void openAfterFirstPaint(QWidget& first, QWidget& second);

    // The channels, opening the module now if it is not open yet.
    SoundBackend& backend();
    bool isOpen() const { return file_.isOpen(); }
    // Whether the module could be opened (false: the silent stand-in).
    bool moduleLoaded() const { return file_.loaded(); }

    // The speech engine made ahead of time, once `ready` has been sent; any
    // later one is made on the spot. Null without a voice or dictionary.
    std::unique_ptr<SpeechEngine> takeSpeechEngine();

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
    // SoundEnds, told by the back-end on its threads.
    void soundEnded(quint64 play) override;
    void speechEnded(quint64 speech) override;

    SoundModuleFile file_;
    // Made on `maker_`, which hands it over before it sends `ready`.
    std::future<std::unique_ptr<SpeechEngine>> firstEngine_;
    std::thread maker_;
    QObject* first_ = nullptr;
    QObject* second_ = nullptr;
    SoundEnds* ends_ = nullptr;
    bool ready_ = false;
};
