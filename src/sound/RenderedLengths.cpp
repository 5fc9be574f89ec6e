#include "sound/RenderedLengths.h"

#include "sound/EspeakVoice.h"
#include "sound/KanaReader.h"
#include "sound/MidiRenderer.h"
#include "sound/MixerChannels.h"
#include "sound/SpeechSettings.h"
#include "sound/WavFile.h"

namespace {
// The rate the mixer opens at when the card lets it choose.
constexpr int kRenderRate = 44100;
} // namespace

RenderedLengths::RenderedLengths()
    : reader_(KanaReader::create()),
      voice_(reader_ && EspeakVoice::open(QString(), QStringLiteral("ja"))) {}

RenderedLengths::~RenderedLengths() = default;

qint64 RenderedLengths::soundMs(SoundKind kind, const QString& path) {
    const auto key = std::pair{kind, path};
    const auto known = sounds_.find(key);
    if (known != sounds_.end())
        return known->second;
    return sounds_[key] = measureSound(kind, path);
}

qint64 RenderedLengths::speechMs(const QString& text) {
    const auto known = speeches_.find(text);
    if (known != speeches_.end())
        return known->second;
    return speeches_[text] = measureSpeech(text);
}

qint64 RenderedLengths::measureSound(SoundKind kind, const QString& path) {
    if (kind == SoundKind::Wave) {
        const auto bytes = MixerChannels::readWave(path);
        return bytes ? WavLengthMs(*bytes, MidiRenderer::kMaxSeconds) : -1;
    }
    if (kind == SoundKind::Midi) {
        const auto bytes = MixerChannels::readMidi(path);
        if (!bytes)
            return -1;
        MidiRenderer renderer(kRenderRate);
        const auto pcm = renderer.render(*bytes);
        return static_cast<qint64>(pcm.size() / 2) * 1000 / kRenderRate;
    }
    return -1;
}

qint64 RenderedLengths::measureSpeech(const QString& text) {
    if (!voice_)
        return estimatedSpeechMs(text);
    const int rate = EspeakVoice::sampleRate();
    if (rate <= 0)
        return estimatedSpeechMs(text);
    const SpeechSettings defaults;
    EspeakVoice::Params params{defaults.rate, defaults.pitch, defaults.volume};
    qint64 samples = 0;
    for (const KanaReader::Segment& seg : reader_->segments(text)) {
        params.voice = seg.english ? QStringLiteral("en") : QStringLiteral("ja");
        EspeakVoice::synth(seg.text, params, [&samples](const std::int16_t*, int n) {
            samples += n;
            return true;
        });
    }
    return samples * 1000 / rate;
}
