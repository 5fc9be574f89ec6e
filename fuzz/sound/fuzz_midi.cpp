// Arbitrary bytes as a MIDI file, rendered as a channel renders one: it ends,
// within the song's time cap, whatever the file asks of the synth, and the
// synth is never given more than a second's worth of events a second.
#include "sound/MidiRenderer.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
constexpr int kRate = 8000;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto renderer = [] {
        auto r = std::make_unique<MidiRenderer>(kRate);
        // A fuzzing run tries thousands of songs; each may cost this much.
        r->setRenderBudgetMs(200);
        return r;
    }();
    const auto pcm = renderer->render(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const qint64 frames = static_cast<qint64>(pcm.size() / 2);
    if (frames > qint64(MidiRenderer::kMaxSeconds) * kRate + MidiRenderer::kBlockFrames)
        std::abort();
    const qint64 seconds = frames / kRate + 2;
    // Every event let through is either counted in its second or ends a note
    // that was.
    if (renderer->eventsPlayed() > 2 * seconds * MidiRenderer::kMaxEventsPerSecond)
        std::abort();
    return 0;
}
