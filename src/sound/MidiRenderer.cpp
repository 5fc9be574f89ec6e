/*
 * Turns the bytes of a MIDI song into interleaved stereo samples by running a FluidSynth player
 * over them. begin() makes the synth on first use and loads the song after thinning, nextBlock()
 * then pulls blocks until the song, its tail, the length cap or the time budget runs out, and
 * end() frees the player while the synth stays for the next song. While a block is written, the
 * player calls back into filter(), which works on the counters that begin() reset. render() runs
 * the same sequence in one go, then trims and fades the end.
 */
#include "sound/MidiRenderer.h"

#include "sound/MidiThinning.h"

#include "companion/UserFile.h"

#include <QFile>
#include <QFileInfo>

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

// Sound failures are silent; FluidSynth would otherwise print to stderr.
void quietFluidSynth() {
    // The initializer of a function's static runs once per process and is guarded by the language,
    // so renderers on different threads may arrive here together.
    static const bool done = [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)done;
}

} // namespace

bool MidiRenderer::looksLikeMidi(const QByteArray& b) {
    // 22 bytes are the least that can pass: 8 for the header chunk's name and length, 6 of header
    // data, and 8 for the first track's name and length.
    if (b.size() < 22 || !b.startsWith("MThd"))
        return false;
    const quint32 len = (quint32(quint8(b[4])) << 24) | (quint32(quint8(b[5])) << 16) |
                        (quint32(quint8(b[6])) << 8) | quint32(quint8(b[7]));
    // The header's own length says where the track starts: with the usual 6, "MTrk" is looked for
    // at byte 14.
    return len >= 6 && len < 256 && b.size() >= 8 + qsizetype(len) + 8 &&
           b.mid(8 + qsizetype(len), 4) == "MTrk";
}

QStringList MidiRenderer::defaultSoundfonts() {
    return {QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"),
            QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2"),
            QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2"),
            QStringLiteral("/usr/share/soundfonts/default.sf2")};
}

MidiRenderer::MidiRenderer(int sampleRate, QStringList soundfonts)
    : rate_(sampleRate > 0 ? sampleRate : 48000), fonts_(std::move(soundfonts)) {}

MidiRenderer::~MidiRenderer() {
    // The player goes first because it works on the synth, and the synth goes before the settings
    // it was made from.
    end();
    if (synth_)
        delete_fluid_synth(synth_);
    if (settings_)
        delete_fluid_settings(settings_);
}

bool MidiRenderer::ensureSynth() {
    // tried_ makes a failure final: without a usable soundfont, later songs fail at once instead
    // of searching the list again.
    if (synth_ || tried_)
        return synth_ != nullptr;
    tried_ = true;
    quietFluidSynth();
    settings_ = new_fluid_settings();
    if (!settings_)
        return false;
    fluid_settings_setnum(settings_, "synth.sample-rate", rate_);
    fluid_settings_setnum(settings_, "synth.gain", 0.5);
    // The player advances with the samples written, not with a clock, so a
    // song renders as fast as the synth can go.
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    fluid_settings_setint(settings_, "synth.lock-memory", 0);
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    synth_ = new_fluid_synth(settings_);
    if (!synth_)
        return false;
    for (const QString& font : fonts_) {
        if (!QFileInfo(font).isFile())
            continue;
        // The last argument resets the channels' presets, so that they pick up the font just
        // loaded.
        if (fluid_synth_sfload(synth_, QFile::encodeName(font).constData(), 1) != FLUID_FAILED) {
            loadedFont_ = font;
            return true;
        }
    }
    // A synth without a font is dropped, since a null synth_ is how later calls see the failure.
    // The settings stay until the destructor.
    delete_fluid_synth(synth_);
    synth_ = nullptr;
    return false;
}

std::vector<std::int16_t> MidiRenderer::renderFile(const QString& path) {
    const auto bytes = UserFile::read(path, kMaxFileBytes);
    return bytes ? render(*bytes) : std::vector<std::int16_t>{};
}

bool MidiRenderer::begin(const QByteArray& midi) {
    // A song still open is closed first, so the synth has one player at a time.
    end();
    if (midi.size() < 14 || !midi.startsWith("MThd"))
        return false;
    if (!ensureSynth())
        return false;
    // The synth is reused, so the programs and controllers of the last song must not leak into
    // this one.
    fluid_synth_system_reset(synth_);
    player_ = new_fluid_player(synth_);
    if (!player_)
        return false;
    // -1 stands for "not ended yet" in songEnd_, and in second_ for a second that no event can be
    // in, so the first counted event starts a new count.
    frames_ = 0;
    songEnd_ = -1;
    spentNs_ = 0;
    played_ = 0;
    second_ = -1;
    inSecond_ = 0;
    held_.fill(0);
    // A file of more events than could ever be played is thinned first: the
    // player reads every event into memory before the first note.
    MidiThinning::Limits limits;
    limits.eventsPerSecond = kMaxEventsPerSecond;
    limits.seconds = kMaxSeconds;
    // Twice what filter() could let through in the longest song: 2 * 1000 * 300 = 600000 events.
    limits.thinAbove = qint64{2} * kMaxEventsPerSecond * kMaxSeconds;
    const QByteArray song = MidiThinning::thinned(midi, limits);
    // The callback replaces the player's default handler, so an event reaches the synth only if
    // filter() passes it on. It is set before play so that no event gets past it. The player keeps
    // its own copy of the bytes, so `song` may go out of scope.
    if (fluid_player_set_playback_callback(player_, &MidiRenderer::onEvent, this) != FLUID_OK ||
        fluid_player_add_mem(player_, song.constData(), static_cast<size_t>(song.size())) !=
            FLUID_OK ||
        fluid_player_play(player_) != FLUID_OK) {
        end();
        return false;
    }
    return true;
}

int MidiRenderer::onEvent(void* self, fluid_midi_event_t* event) {
    return static_cast<MidiRenderer*>(self)->filter(event);
}

// Runs inside fluid_synth_write_s16, on the renderer's thread, for each
// event the player has come to.
int MidiRenderer::filter(fluid_midi_event_t* event) {
    const int type = fluid_midi_event_get_type(event);
    // In MIDI a note-on with velocity 0 is a note-off, and it must be matched with a held note
    // like one.
    const bool noteOn = type == 0x90 && fluid_midi_event_get_velocity(event) > 0;
    const bool noteOff = type == 0x80 || (type == 0x90 && !noteOn);
    int* held = nullptr;
    // One slot per channel and key: channel 1, key 60 is slot 1 * 128 + 60 = 188. The masks keep
    // the index inside the array.
    if (noteOn || noteOff)
        held = &held_[static_cast<size_t>((fluid_midi_event_get_channel(event) & 15) * 128 +
                                          (fluid_midi_event_get_key(event) & 127))];
    // Note-offs are not counted against the second's bound, so a note let through can still end in
    // a full second.
    if (noteOff) {
        if (*held == 0)
            return FLUID_OK; // its note was left out
        --*held;
    } else {
        // frames_ moves on only after a block is written, so an event belongs to the second its
        // block starts in: at 48000 Hz the block from frame 47616 counts for second 0, the next,
        // from 48128, for second 1.
        const qint64 second = frames_ / rate_;
        if (second != second_) {
            second_ = second;
            inSecond_ = 0;
        }
        // Reporting success lets the player go on to its next event as if this one had been
        // played.
        if (inSecond_ >= kMaxEventsPerSecond)
            return FLUID_OK;
        ++inSecond_;
        if (noteOn)
            ++*held;
    }
    ++played_;
    return fluid_synth_handle_midi_event(synth_, event);
}

bool MidiRenderer::nextBlock(std::int16_t* block) {
    if (!player_)
        return false;
    const qint64 maxFrames = static_cast<qint64>(kMaxSeconds) * rate_;
    const qint64 tailFrames = static_cast<qint64>(kTailMs) * rate_ / 1000;
    // The player reports "playing" for a while after the last event and
    // never ends on a note without note-off: the song ends with its last
    // tick, then notes ring out for at most the tail.
    if (frames_ >= maxFrames)
        return false;
    // Once the song has ended, the tail stops early if no voice sounds any more.
    if (songEnd_ >= 0 &&
        (frames_ - songEnd_ >= tailFrames || fluid_synth_get_active_voice_count(synth_) == 0))
        return false;
    // Only time inside the synth counts, not the caller's waits between blocks. The check comes
    // before a block, so the last one may run past the budget.
    if (spentNs_ > static_cast<std::int64_t>(budgetMs_) * 1000000)
        return false;
    const auto started = std::chrono::steady_clock::now();
    // Both channels go into the same buffer with a step of 2: left from index 0, right from index
    // 1.
    const int written = fluid_synth_write_s16(synth_, kBlockFrames, block, 0, 2, block, 1, 2);
    spentNs_ += std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now() - started)
                    .count();
    if (written != FLUID_OK)
        return false;
    frames_ += kBlockFrames;
    // The end is noted once, at the close of the block that reached it. A total of 0 ticks is not
    // taken as an end, as tick 0 would already meet it.
    if (songEnd_ < 0) {
        const int total = fluid_player_get_total_ticks(player_);
        if (fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING ||
            (total > 0 && fluid_player_get_current_tick(player_) >= total))
            songEnd_ = frames_;
    }
    return true;
}

void MidiRenderer::end() {
    // Without a player there is nothing to do, so calling this twice, or after a failed begin(),
    // does no harm.
    if (!player_)
        return;
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
    // Channel -1 means all channels: notes still ringing would otherwise sound into the next song.
    fluid_synth_all_sounds_off(synth_, -1);
}

std::vector<std::int16_t> MidiRenderer::render(const QByteArray& midi) {
    std::vector<std::int16_t> pcm;
    if (!begin(midi))
        return pcm;
    std::int16_t block[kBlockFrames * 2];
    while (nextBlock(block))
        pcm.insert(pcm.end(), block, block + kBlockFrames * 2);
    end();
    trimAndFade(pcm, rate_);
    return pcm;
}

void MidiRenderer::trimAndFade(std::vector<std::int16_t>& pcm, int sampleRate) {
    size_t last = pcm.size();
    while (last > 0 && std::abs(pcm[last - 1]) <= kSilenceLevel)
        --last;
    // A loud left sample at index 6 leaves `last` at 7; rounding up to 8 keeps its right sample,
    // so frames stay whole.
    last += last % 2;
    pcm.resize(last);
    // At 48000 Hz the fade is 240 frames; a shorter sound is faded over its whole length, and an
    // empty one skips the loop.
    const size_t fade = std::min(pcm.size() / 2, static_cast<size_t>(sampleRate * kFadeMs / 1000));
    for (size_t i = 0; i < fade; ++i) {
        const size_t frame = pcm.size() / 2 - fade + i;
        // With 240 frames the gain runs from 239/240 down to exactly 0 on the last frame.
        const double g = 1.0 - static_cast<double>(i + 1) / static_cast<double>(fade);
        pcm[frame * 2] = static_cast<std::int16_t>(pcm[frame * 2] * g);
        pcm[frame * 2 + 1] = static_cast<std::int16_t>(pcm[frame * 2 + 1] * g);
    }
}
