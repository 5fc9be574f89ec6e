/*
 * Turns calls on the program's ports into lines of text that a test can compare. Most doubles hold
 * a reference to one CallLog, which must outlive them; queries such as TapeReady are answered from
 * public fields the test sets and leave no line. FakeSound can also report back: it schedules the
 * end of a play on a TripClock and tells a SoundEnds when that time comes. FakeTape can send its
 * chimes through such a sound, so announcements and plays share one order. The presenter and the
 * ticket preview stay outside the log.
 */
#pragma once

// Recording doubles of the ports, one per port, all writing into one shared
// call log so that a test reads the order of calls across ports.

#include "fare/CtlPorts.h"
#include "fare/Ports.h"
#include "settings/OptionPorts.h"

#include <QStringList>

#include <functional>
#include <map>
#include <vector>

// One log for every port, in call order, e.g. "PlaySnd a.wav S1 0".
struct CallLog {
    QStringList calls;
    void add(const QString& s) { calls << s; }
    // A plain prefix match: "Value 1" also counts "Value 10 250", so end the prefix with a space
    // to pin a number down.
    int count(const QString& prefix) const {
        int n = 0;
        for (const QString& c : calls)
            n += c.startsWith(prefix) ? 1 : 0;
        return n;
    }
    QStringList matching(const QString& prefix) const {
        QStringList out;
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }
};

// Plays nothing unless a file has a length in `lengthMs`: then its play ends
// that long after on `clock`, told to `ends`, and "ended <file>" is logged.
struct FakeSound : SoundChannelsPort {
    CallLog& log;
    // Neither pointer is owned, and both must be set before a length in `lengthMs` has any effect.
    TripClock* clock = nullptr;
    SoundEnds* ends = nullptr;
    std::map<QString, int> lengthMs;
    // The last id handed out. It is raised before use, so the first timed play gets id 1.
    quint64 plays = 0;
    explicit FakeSound(CallLog& l) : log(l) {}
    SoundPlay PlaySnd(const QString& file, const QString& key, bool wait) override {
        log.add(QStringLiteral("PlaySnd %1 %2 %3").arg(file, key).arg(wait ? 1 : 0));
        const auto length = lengthMs.find(file);
        // The call is already logged here, so a play without a length still shows in the log but
        // returns a default SoundPlay and never logs an end.
        if (length == lengthMs.end() || !clock || !ends)
            return {};
        SoundPlay p;
        p.id = ++plays;
        // The bound lies a second past the end: a file of 2000 ms gets 3000, so the scheduled end
        // comes first.
        p.boundMs = length->second + 1000;
        // The callback keeps `this`, so the double must still exist when the clock runs it. The
        // end is logged before `ends` hears of it, which puts "ended" ahead of whatever the
        // listener then logs.
        clock->schedule(clock->nowMs() + length->second, [this, file, id = p.id] {
            log.add(QStringLiteral("ended ") + file);
            ends->soundEnded(id);
        });
        return p;
    }
    // Only logs: an end already scheduled still arrives.
    void CloseSndAll() override { log.add(QStringLiteral("CloseSndAll")); }
};

struct FakeStopName : StopNameCtlPort {
    CallLog& log;
    int mode = 0;
    explicit FakeStopName(CallLog& l) : log(l) {}
    int TsugiwaMode() const override { return mode; }
    // Leaves no log line; a test reads `mode` instead.
    void setTsugiwaMode(int m) override { mode = m; }
    void SetChimei(const QString& text) override { log.add(QStringLiteral("SetChimei ") + text); }
    void setSpeed(qint16 s) override { log.add(QStringLiteral("Speed %1").arg(s)); }
    void setScrollStartWait(qint32 w) override {
        log.add(QStringLiteral("ScrollStartWait %1").arg(w));
    }
};

struct FakeCells : FareCellsPort {
    CallLog& log;
    explicit FakeCells(CallLog& l) : log(l) {}
    void ResetDegit(int cell, bool lamp) override {
        log.add(QStringLiteral("ResetDegit %1 %2").arg(cell).arg(lamp ? 1 : 0));
    }
    void setValue(int cell, const QString& v) override {
        log.add(QStringLiteral("Value %1 %2").arg(cell).arg(v));
    }
};

struct FakeMainWindow : MainWindowPort {
    CallLog& log;
    bool clockInUse = false;
    bool enabled = true;
    explicit FakeMainWindow(CallLog& l) : log(l) {}
    void SetCaption(const QString& c) override { log.add(QStringLiteral("Caption ") + c); }
    void SetEnabled(bool on) override {
        enabled = on;
        log.add(QStringLiteral("MainEnabled %1").arg(on ? 1 : 0));
    }
    // StartClock and StopClock do not change this answer; the test sets `clockInUse` itself.
    bool ClockInUse() const override { return clockInUse; }
    void StartClock() override { log.add(QStringLiteral("StartClock")); }
    void StopClock() override { log.add(QStringLiteral("StopClock")); }
    void SetClockValue(int d, const QString& v) override {
        log.add(QStringLiteral("ClockValue %1 %2").arg(d).arg(v));
    }
};

struct FakeTape : AnnouncementPort {
    CallLog& log;
    bool speech = true;
    bool expected = true; // what SpeechExpected answers
    bool ready = true;    // what TapeReady answers
    // The chime each spoken entry plays on S3 through `sound`, when set.
    SoundChannelsPort* sound = nullptr;
    QString chime;
    bool waitChime = false;
    TapeLoad load = TapeLoad::Loaded; // what LoadTapeData answers
    int pos = 0;
    int count = 0;
    std::vector<int> stepFlags; // entry k at index k - 1
    explicit FakeTape(CallLog& l) : log(l) {}
    TapeLoad LoadTapeData(const QString& folder, const QString& route) override {
        log.add(QStringLiteral("LoadTapeData %1 %2").arg(folder, route));
        pos = 0;
        // The number of entries is taken here, so fill `stepFlags` before the load. Any result but
        // Loaded leaves no entries.
        count = load == TapeLoad::Loaded ? static_cast<int>(stepFlags.size()) : 0;
        return load;
    }
    bool SpeechExpected() const override { return expected; }
    bool TapeReady() const override { return ready; }
    bool InitTape() override {
        log.add(QStringLiteral("InitTape"));
        return speech;
    }
    void ReleaseTape() override { log.add(QStringLiteral("ReleaseTape")); }
    // As the module moves: clamped at either end, where nothing is spoken.
    TapeCue TapeNext() override {
        log.add(QStringLiteral("TapeNext"));
        // With 3 entries, a step from 2 passes -1 and speaks entry 3; a step from 3 passes 3 and
        // stays there silently.
        return move(pos + 1, pos + 1 > count ? count : -1);
    }
    TapeCue TapeBack() override {
        log.add(QStringLiteral("TapeBack"));
        return move(pos - 1, pos - 1 < 1 ? 1 : -1);
    }
    // Neither checks the position nor moves `pos`.
    TapeSpeech SpeakTape(int position) override {
        log.add(QStringLiteral("SpeakTape %1").arg(position));
        return {static_cast<quint64>(position), QStringLiteral("entry %1").arg(position)};
    }
    // `clamped` is -1 for a move inside the range, otherwise the position to stop at without
    // speaking.
    TapeCue move(int to, int clamped) {
        TapeCue cue;
        cue.speaks = clamped < 0;
        pos = cue.speaks ? to : clamped;
        cue.position = pos;
        cue.waitChime = waitChime;
        if (cue.speaks && sound && !chime.isEmpty()) {
            cue.chimeFile = chime;
            cue.chimeKey = QStringLiteral("S3");
            cue.chime = sound->PlaySnd(chime, cue.chimeKey, waitChime);
        }
        return cue;
    }
    void StopTape() override { log.add(QStringLiteral("StopTape")); }
    void ShowTapeAdjust() override { log.add(QStringLiteral("ShowTapeAdjust")); }
    int GetTapePos() const override { return pos; }
    int GetTapeStepFlag(int p) const override {
        // Checked against `count`, so before a load each flag reads 0. Do not shorten `stepFlags`
        // after a load, since `count` would then reach past its end.
        return p >= 1 && p <= count ? stepFlags[static_cast<size_t>(p - 1)] : 0;
    }
    bool SpeechAvailable() const override { return speech; }
};

// The fare presentation as the stops it was asked to show, with a hook run at each.
struct FakePresenter : PresenterPort {
    std::vector<int> shown;
    std::function<void(int)> onShow;
    void DispData(int stop) override {
        // Recorded before the hook runs, so the hook already finds this stop in `shown`.
        shown.push_back(stop);
        if (onShow)
            onShow(stop);
    }
};

struct FakeSettings : SettingsStorePort {
    CallLog& log;
    explicit FakeSettings(CallLog& l) : log(l) {}
    void SaveSettings() override { log.add(QStringLiteral("SaveSettings")); }
};

struct FakeOptionsWindow : OptionsWindowPort {
    CallLog& log;
    std::function<void()> whileShown;
    explicit FakeOptionsWindow(CallLog& l) : log(l) {}
    void ShowModal() override {
        log.add(QStringLiteral("OptionsShown"));
        // The hook stands for what happens while the window is open: it runs after the log line
        // and before ShowModal returns.
        if (whileShown)
            whileShown();
    }
};

struct FakeBacklight : BacklightPort {
    CallLog& log;
    explicit FakeBacklight(CallLog& l) : log(l) {}
    void Option4_Click(int mode) override { log.add(QStringLiteral("Backlight %1").arg(mode)); }
};

struct FakeProgramEnd : ProgramEndPort {
    CallLog& log;
    explicit FakeProgramEnd(CallLog& l) : log(l) {}
    // Returns to its caller, so the code after the call still runs in a test.
    void EndProgram() override { log.add(QStringLiteral("EndProgram")); }
};

// A ticket preview that draws nothing, where a test looks elsewhere.
class NoTicketPreview : public TicketPreviewPort {
public:
    void clear() override {}
    void draw(const QString&, const TicketFields&) override {}
    void refresh() override {}
};
