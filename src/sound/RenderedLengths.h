#pragma once

#include "sound/SimulatedSound.h"

#include <map>
#include <memory>
#include <utility>

class KanaReader;

// The lengths of a simulated trip's sounds as the program would play them: a
// WAV file's from its header (the samples its data really holds), a MIDI
// file's as FluidSynth renders it, a speech's as espeak-ng synthesises its
// reading at the default voice settings. Files the channels refuse are -1.
// Without MeCab's dictionary or the voice, a speech lasts as long as its
// characters take at an announcer's pace.
//
// Each file and each text is measured once, a song on a synthesiser of its
// own: a synthesiser that has played a song before ends the next a few
// milliseconds sooner or later, and the voice differs by one between calls,
// so that only this way the same trip comes out the same every time.
class RenderedLengths : public SoundLengths {
public:
    RenderedLengths();
    ~RenderedLengths() override;

    qint64 soundMs(SoundKind kind, const QString& path) override;
    qint64 speechMs(const QString& text) override;

    // A little over 7 characters a second, the pace of recorded bus
    // announcements.
    static qint64 estimatedSpeechMs(const QString& text) { return text.size() * 140; }

private:
    qint64 measureSound(SoundKind kind, const QString& path);
    qint64 measureSpeech(const QString& text);

    std::unique_ptr<KanaReader> reader_;
    bool voice_ = false;
    std::map<std::pair<SoundKind, QString>, qint64> sounds_;
    std::map<QString, qint64> speeches_;
};
