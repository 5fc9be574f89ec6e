#pragma once

#include "companion/OsInfo.h"
#include "fare/CtlPorts.h"
#include "sound/SpeechEngine.h"
#include "sound/TapeData.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class OptionValues;

// mdlK_Tape: the route's announcements, the position in them and the
// speech engine. It answers its callers and reaches into no window; the
// chimes go out through the sound port. The voice's adjustment dialog is the
// program's (app/TapeAdjustDialog): here it opens nothing.
class KTape : public AnnouncementPort {
public:
    using EngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;
    // The system's name, asked when speech starts; "Windows Vista" switches
    // the announcements off.
    using OsName = QString (*)();

    KTape(const OptionValues& options, SoundPort& sound, EngineFactory createEngine,
          OsName osName = GetOsInfo);
    ~KTape() override;

    // Files larger than this are not read.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    // Whether InitTape would try to make an engine at all.
    bool SpeechExpected() const override;
    // Starts the speech engine; true when announcements can be spoken.
    bool InitTape() override;
    void ReleaseTape() override;
    TapeLoad LoadTapeData(const QString& folderPrefix, const QString& routeNumberText) override;
    // The stop names of the route set, handed to the engine (see
    // SpeechEngine::setRouteStops).
    void RouteStops(const QStringList& names) override;
    // The move and the chime; the entry is spoken by SpeakTape.
    TapeCue TapeNext() override;
    TapeCue TapeBack() override;
    TapeSpeech SpeakTape(int position) override;
    void StopTape() override;
    void ShowTapeAdjust() override {}

    qint32 GetTapeCount() const { return tapeCount_; }
    int GetTapePos() const override { return tapePos_; }
    int GetTapeStepFlag(int position) const override;
    qint16 GetTapeSoundFlag(qint32 position) const;

    bool SpeechAvailable() const override { return speechAvailable_; }
    SpeechEngine* engine() const { return engine_.get(); }
    const std::vector<TapeEntry>& TapeTable() const { return table_; }

    // <folder><route>tp.csv, or <route>Tp.csv when only that exists.
    static QString tapeFilePath(const QString& folderPrefix, const QString& routeNumberText);

    // The chime a press plays before the entry of sound flag `flag`: next
    // (`next`) or back, as the options choose it; empty for none.
    static QString ChimeFor(const OptionValues& options, qint16 flag, bool next);

private:
    // The cue of a move to tapePos_ with `chime` on channel `key`.
    TapeCue cue(const QString& chime, const QString& key);
    void fail();

    OsName osName_;
    const OptionValues& options_;
    SoundPort& sound_;
    EngineFactory createEngine_;
    std::unique_ptr<SpeechEngine> engine_;
    bool speechAvailable_ = false;
    std::vector<TapeEntry> table_;
    qint32 tapeCount_ = 0;
    qint32 tapePos_ = 0;
};
