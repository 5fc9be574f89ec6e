/*
 * Measures sounds and speeches by building their offline clips and turning frame counts into
 * milliseconds, remembering each result. The route setters feed the reader and also become part of
 * the speech key, so they must be called before the speeches they affect.
 */
#include "sound/RenderedLengths.h"

#include "sound/KanaReader.h"

RenderedLengths::RenderedLengths(SpeechSettings voice, const QString& wordsPath)
    : reader_(KanaReader::create({}, nullptr, wordsPath)), voice_(voice) {}

RenderedLengths::~RenderedLengths() = default;

// Rounds down: 24000 frames at a rate of 48000 are 500 ms.
qint64 RenderedLengths::ms(const std::unique_ptr<OfflineClip>& clip) const {
    return clip ? clip->frames() * 1000 / sound_.rate() : -1;
}

qint64 RenderedLengths::soundMs(SoundKind kind, const QString& path) {
    const auto key = std::pair{kind, path};
    if (const auto known = sounds_.find(key); known != sounds_.end())
        return known->second;
    // A failure is remembered as -1 too, so the file is not tried again.
    qint64 length = -1;
    if (kind == SoundKind::Wave)
        length = ms(sound_.wave(path));
    else if (kind == SoundKind::Midi)
        length = ms(sound_.midi(path));
    return sounds_[key] = length;
}

void RenderedLengths::setRouteWordsFile(const QString& path) {
    wordsFile_ = path;
    if (reader_)
        reader_->setRouteWords(KanaReader::readUserWords(path));
}

void RenderedLengths::setRouteStops(const QStringList& stops) {
    stops_ = stops;
    if (reader_)
        reader_->setRouteStops(stops);
}

qint64 RenderedLengths::speechMs(const QString& text) {
    const auto key = std::pair{wordsFile_ + u'\n' + stops_.join(u'\n'), text};
    if (const auto known = speeches_.find(key); known != speeches_.end())
        return known->second;
    qint64 length = -1;
    if (reader_)
        length = ms(sound_.speech(*reader_, text, voice_));
    // Without a reader or a clip the estimate is stored instead, 1400 ms for 10 characters.
    return speeches_[key] = length >= 0 ? length : estimatedSpeechMs(text);
}
