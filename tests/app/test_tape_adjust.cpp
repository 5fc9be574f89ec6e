// The voice's adjustment dialog over any speech engine: what it reads, tries
// out, keeps and puts back.
#include "app/TapeAdjustDialog.h"
#include "sound/SpeechEngine.h"

#include <QSlider>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Writes down each call that acts on the engine, in order, so that a test can compare the whole
// sequence. Reading the settings has no effect and is not noted.
class RecordingEngine : public SpeechEngine {
public:
    // Mutable because `saveSettings()` is const and still has to be noted.
    mutable QStringList calls;
    SpeechSettings current;
    quint64 speak(const QString& text) override {
        calls << "speak " + text;
        return 1;
    }
    void stop() override { calls << QStringLiteral("stop"); }
    SpeechSettings settings() const override { return current; }
    void setSettings(const SpeechSettings& s) override {
        current = s;
        calls << QStringLiteral("set %1 %2 %3").arg(s.rate).arg(s.pitch).arg(s.volume);
    }
    bool saveSettings() const override {
        calls << QStringLiteral("save");
        return true;
    }
};

} // namespace

TEST(TapeAdjustDialog, TriesOutKeepsOnOkAndPutsBackOnCancel) {
    RecordingEngine engine;
    // Set directly and not through `setSettings()`, so the list of calls starts empty.
    engine.current.rate = 180;
    engine.current.pitch = 40;
    engine.current.volume = 90;
    {
        TapeAdjustDialog d(engine);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("音声の調節"));
        EXPECT_EQ(d.rateSlider()->value(), 180);
        EXPECT_EQ(d.volumeSlider()->value(), 90);
        d.rateSlider()->setValue(250);
        d.pitchSlider()->setValue(20);
        d.volumeSlider()->setValue(60);
        // Moving the sliders must not reach the engine by itself. Only this call applies the three
        // values, and then it speaks the sample.
        d.tryOut();
        d.accept();
    }
    // An exact match, so an extra call or another order fails as well. OK stops the sample first,
    // then applies and saves.
    EXPECT_EQ(engine.calls,
              (QStringList{QStringLiteral("set 250 20 60"),
                           "speak " + TapeAdjustDialog::sampleText(), QStringLiteral("stop"),
                           QStringLiteral("set 250 20 60"), QStringLiteral("save")}));
    engine.calls.clear();
    {
        // A new dialog reads the engine again, so it starts from the 250, 20 and 60 kept by the
        // first.
        TapeAdjustDialog d(engine);
        EXPECT_EQ(d.pitchSlider()->value(), 20);
        d.rateSlider()->setValue(100);
        d.tryOut();
        d.reject();
    }
    // Cancel stops the sample and sets the values found at opening, 250 in place of the tried 100.
    // No save follows.
    EXPECT_EQ(engine.calls, (QStringList{QStringLiteral("set 100 20 60"),
                                         "speak " + TapeAdjustDialog::sampleText(),
                                         QStringLiteral("stop"), QStringLiteral("set 250 20 60")}));
    EXPECT_EQ(engine.current.rate, 250) << "cancel keeps what was there before";
}
