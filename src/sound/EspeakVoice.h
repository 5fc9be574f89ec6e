#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// espeak-ng for the whole process. The library keeps global state and is not
// thread-safe, so every call goes through here under one lock.
namespace EspeakVoice {

// Initialises espeak-ng with its data at `dataPath` (empty: the installed
// data) and selects `voice`; false with `error` set when either fails.
bool open(const QString& dataPath, const QString& voice, QString* error = nullptr);

// espeak-ng 1.51 opens an audio device when it starts, whatever it is asked
// for, though the voice is always taken from its callback here: it looks for
// a sound server, and the server's client leaves files in the user's
// configuration folder. A tool that only writes files calls this before the
// first open, while it runs on one thread, and the probe finds no server at
// once.
void keepOffSoundServers();

// Sample rate of the synthesised speech (mono, 16-bit); 0 before open.
int sampleRate();

struct Params {
    int rate = 175;   // words per minute, 80..450
    int pitch = 50;   // 0..100
    int volume = 100; // 0..200
    QString voice = QStringLiteral("ja");
};

// Synthesises `kana` and hands the samples to `chunk` as they come; a false
// return from `chunk` stops the synthesis at once. Returns false when
// stopped or failed.
bool synth(const QString& kana, const Params& params,
           const std::function<bool(const std::int16_t*, int)>& chunk);

// The phoneme names the voice gives `kana`, clause after clause.
QString phonemes(const QString& kana);

} // namespace EspeakVoice
