#pragma once

// Quiet stand-ins for a route set driven without the control panel: no sound,
// no announcements, the stop names kept in order, and a panel that takes the
// route set's news without a word.

#include "fare/FarePresentation.h"
#include "fare/Ports.h"

#include <QStringList>

struct SilentSoundAndTape : SoundPort, TapePort {
    SoundPlay PlaySnd(const QString&, const QString&, bool) override { return {}; }
    TapeLoad LoadTapeData(const QString&, const QString&) override { return TapeLoad::Failed; }
};

struct StopNameList : StopNamePort {
    int mode = 0;
    QStringList names;
    int TsugiwaMode() const override { return mode; }
    void setTsugiwaMode(int m) override { mode = m; }
    void SetChimei(const QString& t) override { names << t; }
};

struct QuietPanel : ControlPanelPort {
    void EnableStepping() override {}
    void TapeLoaded(TapeLoad) override {}
};
