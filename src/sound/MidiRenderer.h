#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

// Renders standard MIDI files to PCM with FluidSynth and a General MIDI
// soundfont, ahead of playing, so that MIDI on several channels plays at
// once through the mixer. One synth, used on one thread only.
class MidiRenderer {
public:
    // The longest song rendered; longer ones are cut here.
    static constexpr int kMaxSeconds = 300;
    // How long notes may ring on after the song's last event.
    static constexpr int kTailMs = 1500;
    // The largest file read.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;
    // Samples no louder than this count as silence.
    static constexpr int kSilenceLevel = 8;
    // The fade at the end of a song, so that a note cut by the cap or the
    // tail ends without a click.
    static constexpr int kFadeMs = 5;
    // The most channel events one second of sound is given: what a MIDI cable
    // carries (31,250 baud, three bytes an event). A file may ask for far more
    // (a million notes at its first tick), which would keep the synth busy for
    // minutes; past the bound a second's further notes are left out, and a
    // note-off only ends a note that was let through.
    static constexpr int kMaxEventsPerSecond = 1000;
    // The most time one song may spend in the synth, whether rendered whole or
    // while it plays; what is left after it is not rendered.
    static constexpr int kMaxRenderMs = 20000;

    // A standard MIDI file's header chunk and the start of its first track:
    // anything else is not opened at all, so it does not even start a silent play.
    static bool looksLikeMidi(const QByteArray& bytes);

    // The soundfonts tried in order when none is given.
    static QStringList defaultSoundfonts();

    explicit MidiRenderer(int sampleRate, QStringList soundfonts = defaultSoundfonts());
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

    // Interleaved stereo 16-bit samples with the trailing silence trimmed;
    // empty when the data is not a MIDI file or no soundfont loads.
    std::vector<std::int16_t> render(const QByteArray& midi);
    std::vector<std::int16_t> renderFile(const QString& path);

    // The same piece by piece, for playing while the rest renders: begin,
    // then blocks of kBlockFrames until one returns false (the song, its
    // tail or the cap has ended), then end. One song at a time.
    static constexpr int kBlockFrames = 512;
    bool begin(const QByteArray& midi);
    bool nextBlock(std::int16_t* stereo);
    void end();

    // Drops the trailing silence of interleaved stereo `pcm` (whole frames)
    // and fades the last kFadeMs at `sampleRate` out to nothing.
    static void trimAndFade(std::vector<std::int16_t>& pcm, int sampleRate);
    // The render time a song may cost (kMaxRenderMs unless set).
    void setRenderBudgetMs(int ms) { budgetMs_ = ms; }
    // The events the synth was given of the song begun last.
    qint64 eventsPlayed() const { return played_; }

    // The soundfont in use after the first render, empty when none loaded.
    QString soundfont() const { return loadedFont_; }
    int sampleRate() const { return rate_; }

private:
    bool ensureSynth();
    static int onEvent(void* self, struct _fluid_midi_event_t* event);
    int filter(struct _fluid_midi_event_t* event);

    int rate_;
    QStringList fonts_;
    QString loadedFont_;
    bool tried_ = false;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    struct _fluid_player_t* player_ = nullptr;
    qint64 frames_ = 0;
    qint64 songEnd_ = -1;
    int budgetMs_ = kMaxRenderMs;
    std::int64_t spentNs_ = 0;
    qint64 played_ = 0;
    qint64 second_ = -1; // the second of sound whose events are counted
    int inSecond_ = 0;
    std::array<int, 16 * 128> held_{}; // notes let through and not yet ended, by channel and key
};
