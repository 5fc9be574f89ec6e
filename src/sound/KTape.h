#pragma once

#include "fare/CtlPorts.h"
#include "fare/Ports.h"
#include "sound/SpeechEngine.h"
#include "sound/TapeData.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class OptionValues;
class QWidget;

// mdlK_Tape: the route's announcements, the position in them and the
// speech engine.
class KTape : public TapePort {
public:
    using EngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;

    KTape(const OptionValues& options, SoundPort& sound, TapeFramePort& frame,
          EngineFactory createEngine);
    ~KTape() override;

    // The system's name; "Windows Vista" switches the announcements off.
    std::function<QString()> osInfo;
    // Owner of the adjustment dialog: the control panel's window.
    QWidget* ownerWindow = nullptr;

    static QString captionAvailable() { return QStringLiteral("音合使用可"); }
    static QString captionUnavailable() { return QStringLiteral("音合使用不可"); }
    static QString adjustTitle() { return QStringLiteral("音声の調節"); }
    // Files larger than this are not read.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    void InitTape();
    void ReleaseTape();
    void LoadTapeData(const QString& folderPrefix, const QString& routeNumberText) override;
    void TapeNext();
    void TapeBack();
    void SpeakTape(qint32 position);
    void StopTape();
    void ShowTapeAdjust();

    qint32 GetTapeCount() const { return tapeCount_; }
    qint32 GetTapePos() const { return tapePos_; }
    qint16 GetTapeStepFlag(qint32 position) const;
    qint16 GetTapeSoundFlag(qint32 position) const;

    bool SpeechAvailable() const { return speechAvailable_; }
    SpeechEngine* engine() const { return engine_.get(); }
    const std::vector<TapeEntry>& TapeTable() const { return table_; }

    // <folder><route>tp.csv, or <route>Tp.csv when only that exists.
    static QString tapeFilePath(const QString& folderPrefix, const QString& routeNumberText);

private:
    QString chimeForFlag(qint16 flag) const;
    void fail();

    const OptionValues& options_;
    SoundPort& sound_;
    TapeFramePort& frame_;
    EngineFactory createEngine_;
    std::unique_ptr<SpeechEngine> engine_;
    bool speechAvailable_ = false;
    std::vector<TapeEntry> table_;
    qint32 tapeCount_ = 0;
    qint32 tapePos_ = 0;
};
