#pragma once

#include "sound/SpeechEngine.h"
#include "sound/SpeechSettings.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class KanaReader;
class MixerDevice;

// Japanese speech offline: the text's kana reading (KanaReader) synthesised
// by espeak-ng's Japanese voice, its English phrases by the English voice,
// on one worker thread, streamed into the
// mixer's speech channel as it comes. Speak and stop never wait for the
// synthesis.
class EspeakSpeechEngine : public SpeechEngine {
public:
    struct Config {
        QString espeakDataPath; // empty: the installed data
        QString voice = QStringLiteral("ja");
        QString englishVoice = QStringLiteral("en"); // for English words in the text
        QString mecabArgs;                           // e.g. "-d DIR" for another dictionary
        QString settingsPath = SpeechSettings::defaultPath();
        QString wordsPath = SpeechSettings::defaultWordsPath();
    };

    // Null with `error` set when the voice or MeCab's dictionary is missing.
    static std::unique_ptr<EspeakSpeechEngine> create(MixerDevice& device, const Config& config,
                                                      QString* error = nullptr);
    ~EspeakSpeechEngine() override;

    quint64 speak(const QString& text) override;
    void stop() override;
    void setRouteWordsFile(const QString& path) override;
    void setRouteTexts(const QStringList& texts) override;
    void setRouteStops(const QStringList& stops) override;

    // True from speak until the last sample has left the queue.
    bool speaking() const;

    SpeechSettings settings() const override;
    void setSettings(const SpeechSettings& s) override;
    bool saveSettings() const override;
    QString settingsPath() const { return config_.settingsPath; }

private:
    EspeakSpeechEngine(MixerDevice& device, std::unique_ptr<KanaReader> reader, Config config);
    void run();

    struct Job {
        QString text;
        std::uint64_t epoch = 0;
        SpeechSettings settings;
    };

    MixerDevice& device_;
    std::unique_ptr<KanaReader> reader_;
    Config config_;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::optional<Job> job_;
    SpeechSettings settings_;
    // Handed to the reader by the worker, which alone uses it.
    std::optional<std::vector<std::pair<QString, QString>>> routeWords_;
    std::optional<QStringList> routeTexts_;
    std::optional<QStringList> routeStops_;
    bool quit_ = false;
    std::atomic<bool> busy_{false};
    std::thread worker_;
};
