#include "sound/MixerChannels.h"

#include "companion/UserFile.h"
#include "sound/MixerDevice.h"
#include "sound/SdlThread.h"
#include "sound/WavFile.h"
#include "sound/WaveDecode.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <utility>

#include <SDL_mixer.h>

namespace {
// A wait for a play's end never outlasts its sound by more than this, even if
// the audio thread stalls.
constexpr int kWaitSlackMs = 2000;
} // namespace

// What a channel keeps of a WAV file: which file it was, to know it again,
// and its sound once decoded.
struct MixerChannels::Wave {
    QString path;
    UserFile::Identity identity;
    qint64 size = 0;
    QDateTime modified;

    std::mutex mutex;
    bool done = false;
    std::vector<std::int16_t> pcm; // the device's format
    Mix_Chunk chunk{};             // over pcm, the wave's own: never freed by the mixer
    std::uint64_t waiting = 0;     // the play that starts when the decoding is done
    std::atomic<bool> cancel{false};
};

MixerChannels::MixerChannels(MixerDevice& device) : device_(device) {}

MixerChannels::~MixerChannels() {
    for (int ch = 0; ch < 4; ++ch) {
        close(ch);
        dropWave(slots_[ch], ch);
    }
}

void MixerChannels::dropWave(Slot& s, int channel) {
    if (s.wave)
        s.wave->cancel = true;
    if (s.worker.joinable())
        s.worker.join();
    // Halted first: nothing may play from the samples as they go.
    device_.halt(channel);
    s.wave.reset();
    s.waveOpen = false;
}

void MixerChannels::close(int channel) {
    Slot& s = slots_[channel];
    device_.halt(channel);
    s.waveOpen = false;
    s.midi.clear();
    if (s.stream)
        s.stream->clear();
}

void MixerChannels::openWave(int channel, const QString& path) {
    close(channel);
    if (!device_.isOpen())
        return;
    Slot& s = slots_[channel];
    UserFile::Failure why;
    auto file = UserFile::Stream::open(path, kMaxWaveBytes, &why);
    if (!file)
        return dropWave(s, channel);
    const QDateTime modified = QFileInfo(path).lastModified();
    // The same file, unchanged since it was decoded: its sound is at hand.
    if (s.wave && s.wave->path == path && s.wave->identity == file->identity() &&
        s.wave->size == file->size() && s.wave->modified == modified) {
        s.waveOpen = true;
        return;
    }
    dropWave(s, channel);
    auto bytes = file->readAll();
    if (!bytes || !WavHeaderPlausible(*bytes, MidiRenderer::kMaxSeconds))
        return;
    WavClampDataSize(*bytes);
    auto wave = std::make_shared<Wave>();
    wave->path = path;
    wave->identity = file->identity();
    wave->size = file->size();
    wave->modified = modified;
    s.wave = wave;
    s.waveOpen = true;
    // Off the window thread: a long file takes a good part of a second.
    s.worker = sdlThread([this, channel, wave, bytes = std::move(*bytes)]() mutable {
        std::vector<std::int16_t> pcm =
            DecodeWaveForMixer(std::move(bytes), device_.rate(), &wave->cancel);
        ++decoded_;
        std::lock_guard lock(wave->mutex);
        wave->pcm = std::move(pcm);
        wave->chunk.allocated = 0;
        wave->chunk.abuf = reinterpret_cast<Uint8*>(wave->pcm.data());
        wave->chunk.alen = static_cast<Uint32>(wave->pcm.size() * sizeof(std::int16_t));
        wave->chunk.volume = MIX_MAX_VOLUME;
        wave->done = true;
        if (const std::uint64_t play = std::exchange(wave->waiting, 0))
            device_.startReserved(channel, play, wave->pcm.empty() ? nullptr : &wave->chunk);
    });
}

void MixerChannels::openMidi(int channel, const QString& path) {
    close(channel);
    if (!device_.isOpen())
        return;
    Slot& s = slots_[channel];
    const auto bytes = UserFile::read(path, MidiRenderer::kMaxFileBytes);
    if (!bytes || !MidiRenderer::looksLikeMidi(*bytes))
        return;
    s.midi = *bytes;
    if (!s.stream)
        s.stream = std::make_unique<MidiStream>(device_.rate());
    // Rendering starts now, so that the play after the open has its first
    // samples at once.
    s.stream->start(s.midi);
}

int MixerChannels::openLengthMs(int channel) const {
    const Slot& s = slots_[channel];
    if (!s.waveOpen || !s.wave || device_.rate() <= 0)
        return 0;
    std::lock_guard lock(s.wave->mutex);
    const qint64 frames = static_cast<qint64>(s.wave->pcm.size()) / MixerDevice::kOutChannels;
    return static_cast<int>(frames * 1000 / device_.rate());
}

SoundPlay MixerChannels::play(int channel) {
    Slot& s = slots_[channel];
    SoundPlay p;
    if (!s.midi.isEmpty()) {
        // From the start: a song already (partly) heard renders again.
        if (!s.stream->fresh())
            s.stream->start(s.midi);
        p.id = device_.playStream(channel, s.stream.get());
        p.boundMs = MidiRenderer::kMaxSeconds * 1000 + MidiRenderer::kTailMs + kWaitSlackMs;
    } else if (s.waveOpen && s.wave) {
        Wave& w = *s.wave;
        std::unique_lock lock(w.mutex);
        if (!w.done) {
            // It starts when its decoding ends; until then its length is
            // only known to be within the longest.
            w.waiting = p.id = device_.reserve(channel);
            p.boundMs = MidiRenderer::kMaxSeconds * 1000 + kWaitSlackMs;
        } else if (!w.pcm.empty()) {
            p.id = device_.play(channel, &w.chunk);
            lock.unlock();
            p.boundMs = openLengthMs(channel) + kWaitSlackMs;
        }
    }
    return p;
}

void MixerChannels::stop(int channel) {
    device_.halt(channel);
}
