#pragma once

#include "sound/SpeechEngine.h"
#include "sound/SpeechSettings.h"

#include <QStringList>

// A voice that only listens: what the editor hands the voice it speaks with.
struct HeardVoice : SpeechEngine {
    QStringList stops;
    QStringList spoken;
    quint64 speak(const QString& text) override {
        spoken << text;
        return static_cast<quint64>(spoken.size());
    }
    void stop() override {}
    SpeechSettings settings() const override { return {}; }
    void setSettings(const SpeechSettings&) override {}
    void setRouteStops(const QStringList& s) override { stops = s; }
    bool saveSettings() const override { return true; }
};
