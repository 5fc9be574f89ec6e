/*
 * Plays a trip's sounds and speech in simulated time and, when a mix is given, hands it a matching
 * clip for each. The simulated base or member decides when a sound ends; the clip is then cut or
 * padded to the length that RenderedLengths gives, so that what is heard agrees with the clock.
 * Without a mix or sound maker only the timing is done. Files with no playable length are
 * collected with a reason.
 */
#include "TripSound.h"

#include <algorithm>

namespace {

class Exact : public OfflineClip {
public:
    // A negative length, as for a file that cannot be played, becomes an empty clip.
    Exact(std::unique_ptr<OfflineClip> clip, std::int64_t frames)
        : clip_(std::move(clip)), frames_(std::max<std::int64_t>(frames, 0)) {}
    std::int64_t frames() const override { return frames_; }
    int read(std::int16_t* out, int count) override {
        // given_ counts frames handed out, so want falls to 0 at the end and the clip stays ended
        // from then on.
        const int want = static_cast<int>(std::min<std::int64_t>(count, frames_ - given_));
        int got = clip_ && want > 0 ? clip_->read(out, want) : 0;
        // A frame is two samples. If 100 frames are wanted and the clip gives 80, samples 160 to
        // 199 are set to zero. A null clip gives silence throughout.
        std::fill(out + 2 * got, out + 2 * want, std::int16_t{0});
        given_ += want;
        return want;
    }

private:
    std::unique_ptr<OfflineClip> clip_;
    std::int64_t frames_;
    std::int64_t given_ = 0;
};

// The sample frame a time of the trip's clock falls on.
std::int64_t framesOf(qint64 ms, int rate) {
    // Whole-number division rounds down: 1500 ms at 44100 is 66150 frames.
    return ms * rate / 1000;
}

} // namespace

std::unique_ptr<OfflineClip> ExactClip(std::unique_ptr<OfflineClip> clip, std::int64_t frames) {
    return std::make_unique<Exact>(std::move(clip), frames);
}

TripChannels::TripChannels(TripClock& clock, RenderedLengths& lengths, SoundEnds& ends,
                           OfflineSound* sound, TripMix* mix)
    : lengths_(lengths), sound_(sound), mix_(mix), timed_(clock, lengths, ends) {}

void TripChannels::close(int channel) {
    timed_.close(channel);
    open_.at(static_cast<size_t>(channel)) = {};
    if (mix_)
        mix_->cut(channel);
}

void TripChannels::open(int channel, SoundKind kind, const QString& path) {
    if (mix_)
        mix_->cut(channel);
    open_.at(static_cast<size_t>(channel)) = {kind, path};
    // A negative length marks a file that plays as nothing. The set is keyed by path, so opening
    // it again adds no second line.
    if (lengths_.soundMs(kind, path) >= 0 || named_.contains(path))
        return;
    named_.insert(path);
    // The decode is tried once more on a maker of its own, only to learn the reason; the clip
    // itself is dropped.
    OfflineSound probe;
    QString why;
    if (kind == SoundKind::Wave)
        probe.wave(path, &why);
    else
        probe.midi(path, &why);
    silent_ << path + QStringLiteral(": ") + (why.isEmpty() ? QStringLiteral("no sound") : why);
}

void TripChannels::openWave(int channel, const QString& path) {
    timed_.openWave(channel, path);
    open(channel, SoundKind::Wave, path);
}

void TripChannels::openMidi(int channel, const QString& path) {
    timed_.openMidi(channel, path);
    open(channel, SoundKind::Midi, path);
}

SoundPlay TripChannels::play(int channel) {
    const SoundPlay p = timed_.play(channel);
    if (!mix_ || !sound_)
        return p;
    // The old clip is cut before the checks below, so a play that gives id 0 still leaves the
    // channel silent.
    mix_->cut(channel);
    const Open& o = open_.at(static_cast<size_t>(channel));
    // Id 0 is taken as nothing started, so no clip is made for it.
    if (p.id == 0 || o.kind == SoundKind::None)
        return p;
    auto clip = o.kind == SoundKind::Wave ? sound_->wave(o.path) : sound_->midi(o.path);
    mix_->start(channel, ExactClip(std::move(clip),
                                   framesOf(lengths_.soundMs(o.kind, o.path), sound_->rate())));
    return p;
}

void TripChannels::stop(int channel) {
    timed_.stop(channel);
    if (mix_)
        mix_->cut(channel);
}

TripVoice::TripVoice(TripClock& clock, RenderedLengths& lengths, SoundEnds& ends,
                     OfflineSound* sound, TripMix* mix)
    : SimulatedSpeech(clock, lengths, ends), lengths_(lengths), sound_(sound), mix_(mix) {}

TripVoice::~TripVoice() = default;

quint64 TripVoice::speak(const QString& text) {
    const quint64 id = SimulatedSpeech::speak(text);
    if (mix_ && sound_) {
        // Without a reader the clip stays null, and the mix gets silence of the speech's length.
        std::unique_ptr<OfflineClip> clip;
        if (KanaReader* reader = lengths_.reader())
            clip = sound_->speech(*reader, text, lengths_.voice());
        mix_->start(OfflineSound::kSpeechChannel,
                    ExactClip(std::move(clip), framesOf(lengths_.speechMs(text), sound_->rate())));
    }
    return id;
}

void TripVoice::stop() {
    SimulatedSpeech::stop();
    if (mix_)
        mix_->cut(OfflineSound::kSpeechChannel);
}

void TripVoice::setRouteWordsFile(const QString& path) {
    // The words go to both the simulated speech and the lengths, whose reader also makes the clip.
    // The stops below are passed on in the same way.
    SimulatedSpeech::setRouteWordsFile(path);
    lengths_.setRouteWordsFile(path);
}

void TripVoice::setRouteStops(const QStringList& stops) {
    SimulatedSpeech::setRouteStops(stops);
    lengths_.setRouteStops(stops);
}
