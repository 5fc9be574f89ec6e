#include "sound/RenderedLengths.h"

#include "sound/KanaReader.h"

RenderedLengths::RenderedLengths(SpeechSettings voice)
    : reader_(KanaReader::create()), voice_(voice) {}

RenderedLengths::~RenderedLengths() = default;

qint64 RenderedLengths::ms(const std::unique_ptr<OfflineClip>& clip) const {
    return clip ? clip->frames() * 1000 / sound_.rate() : -1;
}

qint64 RenderedLengths::soundMs(SoundKind kind, const QString& path) {
    const auto key = std::pair{kind, path};
    if (const auto known = sounds_.find(key); known != sounds_.end())
        return known->second;
    qint64 length = -1;
    if (kind == SoundKind::Wave)
        length = ms(sound_.wave(path));
    else if (kind == SoundKind::Midi)
        length = ms(sound_.midi(path));
    return sounds_[key] = length;
}

qint64 RenderedLengths::speechMs(const QString& text) {
    if (const auto known = speeches_.find(text); known != speeches_.end())
        return known->second;
    qint64 length = -1;
    if (reader_)
        length = ms(sound_.speech(*reader_, text, voice_));
    return speeches_[text] = length >= 0 ? length : estimatedSpeechMs(text);
}
