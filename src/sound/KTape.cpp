/*
 * Keeps a route's announcement table and the position in it, and turns next and back presses into
 * cues and speech. LoadTapeData fills the table and sets the position to 0, before the first
 * entry, so the first TapeNext lands on entry 1. A move only shifts the position and plays the
 * chime; the caller then passes a position to SpeakTape. The engine is optional: without one,
 * loading, moves and chimes still work and only the voice is missing.
 */
#include "sound/KTape.h"

#include "companion/UserFile.h"
#include "settings/OptionValues.h"
#include "sound/SpeechSettings.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kVista = QStringLiteral("Windows Vista");
} // namespace

// The options and the sound port are held by reference and must outlive this object.
KTape::KTape(const OptionValues& options, SoundPort& sound, EngineFactory createEngine,
             OsName osName)
    : osName_(osName), options_(options), sound_(sound), createEngine_(std::move(createEngine)) {}

KTape::~KTape() = default;

bool KTape::SpeechExpected() const {
    return createEngine_ && osName_() != kVista;
}

bool KTape::InitTape() {
    speechAvailable_ = false;
    if (osName_() != kVista) {
        engine_ = createEngine_ ? createEngine_() : nullptr;
        speechAvailable_ = engine_ != nullptr;
    }
    return speechAvailable_;
}

void KTape::ReleaseTape() {
    if (engine_)
        engine_->stop();
    engine_.reset();
}

// With neither file present the lower-case name comes back, so the read that follows fails on that
// path.
QString KTape::tapeFilePath(const QString& folderPrefix, const QString& routeNumberText) {
    const QString exact = folderPrefix + routeNumberText + QStringLiteral("tp.csv");
    if (QFileInfo::exists(exact))
        return exact;
    const QString shown = folderPrefix + routeNumberText + QStringLiteral("Tp.csv");
    if (QFileInfo::exists(shown))
        return shown;
    return exact;
}

void KTape::fail() {
    // A table that failed half-way is not kept: nothing stale can be spoken
    // when the frame comes back after a display clear.
    table_.clear();
    tapeCount_ = 0;
    tapePos_ = 0;
}

TapeLoad KTape::LoadTapeData(const QString& folderPrefix, const QString& routeNumberText) {
    if (osName_() == kVista)
        return TapeLoad::NotRead;
    // From here until a table is stored the count is 0, so the flag getters answer 0 and TapeNext
    // cannot move.
    tapeCount_ = 0;
    const QString path = tapeFilePath(folderPrefix, routeNumberText);
    // The route's own readings come with every route set, so that the last
    // route's never speak for this one.
    if (engine_) {
        // Set before the table is read, so the words are switched to this route even when the load
        // then fails.
        engine_->setRouteWordsFile(SpeechSettings::routeWordsPath(path));
        // Nor its stops: this route's come once its fare data has loaded.
        engine_->setRouteStops({});
    }
    const auto bytes = UserFile::read(path, kMaxFileBytes);
    if (!bytes) {
        fail();
        return TapeLoad::Failed;
    }
    TapeData data = parseTapeData(*bytes);
    if (!data.ok()) {
        fail();
        return TapeLoad::Failed;
    }
    table_ = std::move(data.entries);
    tapeCount_ = data.lineCount;
    tapePos_ = 0;
    return TapeLoad::Loaded;
}

void KTape::RouteStops(const QStringList& names) {
    if (engine_)
        engine_->setRouteStops(names);
}

int KTape::GetTapeStepFlag(int position) const {
    // Positions count from 1. The count comes from the parser's lineCount, not from the table's
    // size, so both are checked before indexing.
    if (position < 1 || position > tapeCount_ || position > static_cast<qint32>(table_.size()))
        return 0;
    return table_[static_cast<size_t>(position - 1)].StepFlag;
}

qint16 KTape::GetTapeSoundFlag(qint32 position) const {
    if (position < 1 || position > tapeCount_ || position > static_cast<qint32>(table_.size()))
        return 0;
    return table_[static_cast<size_t>(position - 1)].SoundFlag;
}

QString KTape::ChimeFor(const OptionValues& options, qint16 flag, bool next) {
    // Only next plays the fixed chime; back goes by the flag.
    if (next && options.isSelected(OptId::Option2_2))
        return options.text(OptId::txtSelectSound_3);
    switch (flag) {
    case 1:
        return options.text(OptId::txtSelectSound_4);
    case 2:
        return options.text(OptId::txtSelectSound_5);
    case 3:
        return options.text(OptId::txtSelectSound_6);
    default:
        return {};
    }
}

// The caller moves tapePos_ first, as the cue takes its position from there. An entry without a
// chime is still marked to be spoken.
TapeCue KTape::cue(const QString& chime, const QString& key) {
    TapeCue c;
    c.position = tapePos_;
    c.speaks = true;
    c.waitChime = options_.isSelected(OptId::Option7_0);
    if (!chime.isEmpty()) {
        c.chimeFile = chime;
        c.chimeKey = key;
        c.chime = sound_.PlaySnd(chime, key, c.waitChime);
    }
    return c;
}

TapeCue KTape::TapeNext() {
    ++tapePos_;
    // On the last of 5 entries the step gives 6, is put back to 5, and no chime plays.
    if (tapePos_ > tapeCount_) {
        tapePos_ = tapeCount_;
        TapeCue none;
        none.position = tapePos_;
        return none;
    }
    return cue(ChimeFor(options_, GetTapeSoundFlag(tapePos_), true), QStringLiteral("S3"));
}

TapeCue KTape::TapeBack() {
    --tapePos_;
    if (tapePos_ < 1) {
        tapePos_ = 1;
        TapeCue none;
        none.position = tapePos_;
        return none;
    }
    return cue(ChimeFor(options_, GetTapeSoundFlag(tapePos_), false), QStringLiteral("S2"));
}

TapeSpeech KTape::SpeakTape(int position) {
    if (!engine_)
        return {};
    // Stopping comes before the range check, so a position outside the table still silences the
    // announcement under way.
    engine_->stop();
    if (position < 1 || position > static_cast<qint32>(table_.size()))
        return {};
    TapeSpeech speech;
    speech.text = table_[static_cast<size_t>(position - 1)].Text;
    speech.id = engine_->speak(speech.text);
    // The text is still returned when speaking fails; only the id is reset to 0.
    if (engine_->status() == -1) {
        // The engine asks for one more stop: nothing of it will be heard.
        engine_->stop();
        speech.id = 0;
    }
    return speech;
}

void KTape::StopTape() {
    if (engine_)
        engine_->stop();
}
