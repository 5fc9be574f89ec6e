/*
 * Turns texts into sound on one worker thread that lives as long as the engine. Callers leave a
 * text in a single job slot under mutex_; the worker takes it, splits it into segments,
 * synthesises them and pushes the samples to the mixer. A new text replaces one not yet begun.
 * Speech under way is ended through the epoch: speechClear starts a new one, and the worker gives
 * up a job whose epoch is no longer current.
 */
#include "sound/EspeakSpeechEngine.h"

#include "sound/EspeakVoice.h"
#include "sound/KanaReader.h"
#include "sound/MixerDevice.h"
#include "sound/SdlThread.h"
#include "sound/SpeechSynth.h"

#include <vector>

namespace {
// The worker runs at most this far ahead of what has been heard, so a very
// long text costs memory for two seconds of sound, not for all of it.
constexpr int kAheadMs = 2000;
} // namespace

std::unique_ptr<EspeakSpeechEngine>
EspeakSpeechEngine::create(MixerDevice& device, const Config& config, QString* error) {
    // Reader and voice are both ready before the constructor starts the thread, so a failure here
    // leaves no worker to join.
    auto reader = KanaReader::create(config.mecabArgs, error, config.wordsPath);
    if (!reader)
        return nullptr;
    if (!EspeakVoice::open(config.espeakDataPath, config.voice, error))
        return nullptr;
    return std::unique_ptr<EspeakSpeechEngine>(
        new EspeakSpeechEngine(device, std::move(reader), config));
}

EspeakSpeechEngine::EspeakSpeechEngine(MixerDevice& device, std::unique_ptr<KanaReader> reader,
                                       Config config)
    : device_(device), reader_(std::move(reader)), config_(std::move(config)),
      settings_(SpeechSettings::load(config_.settingsPath)) {
    // Started in the body, once the members that run uses have been constructed.
    worker_ = sdlThread([this] { run(); });
}

EspeakSpeechEngine::~EspeakSpeechEngine() {
    {
        // quit_ changes under the lock so that the worker cannot test it and then miss the
        // wake-up. The join comes last: run uses the members until it returns.
        std::lock_guard lock(mutex_);
        quit_ = true;
        job_.reset();
    }
    device_.speechClear();
    cv_.notify_all();
    worker_.join();
}

quint64 EspeakSpeechEngine::speak(const QString& text) {
    const std::uint64_t epoch = device_.speechClear();
    {
        std::lock_guard lock(mutex_);
        // The settings are copied into the job, so a later setSettings affects the next speech,
        // not this one.
        job_ = Job{text, epoch, settings_};
        busy_ = true;
    }
    cv_.notify_all();
    return epoch;
}

void EspeakSpeechEngine::stop() {
    {
        std::lock_guard lock(mutex_);
        job_.reset();
    }
    // Samples already queued go at once; the worker notices the new epoch in
    // its next synthesis callback and drops what it has.
    device_.speechClear();
    cv_.notify_all();
}

void EspeakSpeechEngine::setRouteWordsFile(const QString& path) {
    // The file is read before the lock is taken, so a slow disk holds up neither the worker nor a
    // stop from another thread.
    auto words = KanaReader::readUserWords(path);
    std::lock_guard lock(mutex_);
    routeWords_ = std::move(words);
}

void EspeakSpeechEngine::setRouteTexts(const QStringList& texts) {
    // A later list replaces one the worker has not yet taken. An empty list is a change too, since
    // the optional then holds a value.
    std::lock_guard lock(mutex_);
    routeTexts_ = texts;
}

void EspeakSpeechEngine::setRouteStops(const QStringList& stops) {
    std::lock_guard lock(mutex_);
    routeStops_ = stops;
}

bool EspeakSpeechEngine::speaking() const {
    {
        std::lock_guard lock(mutex_);
        if (job_ || busy_)
            return true;
    }
    return device_.speechQueuedFrames() > 0;
}

SpeechSettings EspeakSpeechEngine::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void EspeakSpeechEngine::setSettings(const SpeechSettings& s) {
    std::lock_guard lock(mutex_);
    settings_ = s;
}

bool EspeakSpeechEngine::saveSettings() const {
    return settings().save(config_.settingsPath);
}

void EspeakSpeechEngine::run() {
    for (;;) {
        Job job;
        std::optional<KanaReader::Words> routeWords;
        std::optional<QStringList> routeTexts;
        std::optional<QStringList> routeStops;
        {
            std::unique_lock lock(mutex_);
            // Cleared and tested under one lock, so a job that came during the last synthesis is
            // taken without speaking() seeing a gap.
            busy_ = false;
            cv_.wait(lock, [&] { return quit_ || job_.has_value(); });
            if (quit_)
                return;
            job = std::move(*job_);
            job_.reset();
            busy_ = true;
            // The locals start empty, so each swap also clears the member and a change reaches the
            // reader once.
            routeWords.swap(routeWords_);
            routeTexts.swap(routeTexts_);
            routeStops.swap(routeStops_);
        }
        if (routeWords)
            reader_->setRouteWords(std::move(*routeWords));
        if (routeTexts)
            reader_->setRouteNames(*routeTexts);
        if (routeStops)
            reader_->setRouteStops(*routeStops);
        const int outRate = device_.rate();
        const std::vector<KanaReader::Segment> segments = SegmentsToSpeak(*reader_, job.text);
        const EspeakVoice::Params params{job.settings.rate, job.settings.pitch, job.settings.volume,
                                         config_.voice};
        SpeakSegments(segments, params, config_.englishVoice, outRate, MixerDevice::kOutChannels,
                      [&](const std::int16_t* samples, int frames) {
                          if (device_.speechEpoch() != job.epoch)
                              return false;
                          if (frames > 0) {
                              // At 48000 frames a second the limit is 96000 frames. The epoch may
                              // change during this wait, hence the second check after the push.
                              device_.speechWaitRoom(outRate * kAheadMs / 1000, job.epoch);
                              device_.speechPush(samples, frames, job.epoch);
                          }
                          return device_.speechEpoch() == job.epoch;
                      });
        // Its end is told once what was pushed has been heard; a stopped
        // speech has a newer epoch by now and is not told.
        device_.speechDone(job.epoch);
    }
}
