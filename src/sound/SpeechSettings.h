#pragma once

#include <QString>

// The speech engine's own settings, in its own small file in the user's
// configuration folder (the program's settings file has a fixed layout).
struct SpeechSettings {
    static constexpr int kMinRate = 80, kMaxRate = 450, kDefaultRate = 175;
    static constexpr int kMinPitch = 0, kMaxPitch = 100, kDefaultPitch = 50;
    static constexpr int kMinVolume = 0, kMaxVolume = 100, kDefaultVolume = 100;

    // More than a file of three numbers ever needs.
    static constexpr qint64 kMaxFileBytes = 64 * 1024;

    int rate = kDefaultRate;     // words per minute
    int pitch = kDefaultPitch;   // 0..100
    int volume = kDefaultVolume; // percent

    // ~/.config/rid860/speech.ini, shared by the program and rid860-speak.
    static QString defaultPath();
    // ~/.config/rid860/speech-words.txt: the user's own readings of words.
    static QString defaultWordsPath();
    // <folder><route>-words.txt, the route's own readings, for the
    // announcement file <folder><route>tp.csv (or <route>Tp.csv); empty for a
    // file not so named.
    static QString routeWordsPath(const QString& tapeFile);
    // Defaults for a missing file or missing keys; values clamped to range.
    static SpeechSettings load(const QString& path);
    bool save(const QString& path) const;

    bool operator==(const SpeechSettings&) const = default;
};
