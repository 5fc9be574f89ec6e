#pragma once

#include "sound/SpeechSettings.h"

#include <QDialog>

class SpeechEngine;
class QLabel;
class QSlider;

// "音声の調節": speed, pitch and volume of the voice, a try-out button, and
// OK to keep the values in the engine's settings file.
class TapeAdjustDialog : public QDialog {
    Q_OBJECT
public:
    explicit TapeAdjustDialog(SpeechEngine& engine, QWidget* owner = nullptr);
    ~TapeAdjustDialog() override;

    SpeechSettings values() const;
    void setValues(const SpeechSettings& s);

    // What the try-out button speaks.
    static QString sampleText();

    QSlider* rateSlider() const { return rate_; }
    QSlider* pitchSlider() const { return pitch_; }
    QSlider* volumeSlider() const { return volume_; }

    void tryOut();
    void accept() override;
    void reject() override;

private:
    SpeechEngine& engine_;
    SpeechSettings saved_;
    QSlider* rate_;
    QSlider* pitch_;
    QSlider* volume_;
};
