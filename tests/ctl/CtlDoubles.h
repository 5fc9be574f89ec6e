/*
 * Turns the calls a control panel makes on its ports into text lines in one CallLog, so a test can
 * compare the order of calls across ports as a plain string list. Each fake holds a reference to
 * that log; queries and some setters leave no line, and a test sets the fakes' public fields to
 * choose what they answer. PanelRig owns the log, the fakes and the panel wired to them. A test
 * that needs a route writes its file with writeFareFile into the rig's fareDir, the folder the rig
 * enters in the options.
 */
#pragma once

// Recording stand-ins for everything the control panel drives, and a fare
// file written from a few lines.

#include "companion/Cp932.h"
#include "companion/Prompter.h"
#include "fare/ControlPanel.h"
#include "settings/OptionValues.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <vector>

// One log for every port, in call order, e.g. "PlaySnd a.wav S1 0".
struct CallLog {
    QStringList calls;
    void add(const QString& s) { calls << s; }
    // Matches by prefix, so a short one gathers more: "Speed 1" also counts "Speed 10" and "Speed
    // 1200". Give the full line when the argument matters.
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

// The log is held by reference, here as in the other fakes, so it must outlive them.
struct FakeSound : SoundChannelsPort {
    CallLog& log;
    explicit FakeSound(CallLog& l) : log(l) {}
    void PlaySnd(const QString& file, const QString& key, bool wait) override {
        log.add(QStringLiteral("PlaySnd %1 %2 %3").arg(file, key).arg(wait ? 1 : 0));
    }
    void CloseSndAll() override { log.add(QStringLiteral("CloseSndAll")); }
};

struct FakeStopName : StopNameCtlPort {
    CallLog& log;
    int mode = 0;
    explicit FakeStopName(CallLog& l) : log(l) {}
    int TsugiwaMode() const override { return mode; }
    // Changes the mode without a log line; a test has to read the field to see it.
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
    // Set by the test alone: StartClock and StopClock are logged but do not change it.
    bool clockInUse = false;
    bool enabled = true;
    explicit FakeMainWindow(CallLog& l) : log(l) {}
    void SetCaption(const QString& c) override { log.add(QStringLiteral("Caption ") + c); }
    void SetEnabled(bool on) override {
        enabled = on;
        log.add(QStringLiteral("MainEnabled %1").arg(on ? 1 : 0));
    }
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
    TapeLoad load = TapeLoad::Loaded; // what LoadTapeData answers
    int pos = 0;
    int count = 0;
    // Fill this before LoadTapeData, which takes the entry count from its size.
    std::vector<int> stepFlags; // entry k at index k - 1
    explicit FakeTape(CallLog& l) : log(l) {}
    // Loading rewinds to position 0, before the first entry. The count is that of stepFlags for
    // TapeLoad::Loaded and 0 for any other answer.
    TapeLoad LoadTapeData(const QString& folder, const QString& route) override {
        log.add(QStringLiteral("LoadTapeData %1 %2").arg(folder, route));
        pos = 0;
        count = load == TapeLoad::Loaded ? static_cast<int>(stepFlags.size()) : 0;
        return load;
    }
    bool InitTape() override {
        log.add(QStringLiteral("InitTape"));
        return speech;
    }
    void ReleaseTape() override { log.add(QStringLiteral("ReleaseTape")); }
    void TapeNext() override {
        log.add(QStringLiteral("TapeNext"));
        // Stops at the last entry: with two entries the position goes 0, 1, 2, 2. With none it
        // stays at 0.
        pos = pos + 1 > count ? count : pos + 1;
    }
    void TapeBack() override {
        log.add(QStringLiteral("TapeBack"));
        // Never goes below 1, so a step back from the 0 set by loading also lands on 1.
        pos = pos - 1 < 1 ? 1 : pos - 1;
    }
    void StopTape() override { log.add(QStringLiteral("StopTape")); }
    void ShowTapeAdjust() override { log.add(QStringLiteral("ShowTapeAdjust")); }
    int GetTapePos() const override { return pos; }
    int GetTapeStepFlag(int p) const override {
        // Positions count from 1, and one outside 1..count answers 0. As count is fixed at
        // loading, stepFlags must not be shortened afterwards.
        return p >= 1 && p <= count ? stepFlags[static_cast<size_t>(p - 1)] : 0;
    }
    bool SpeechAvailable() const override { return speech; }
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
        // Runs inside the call, while the panel still waits for the window to close. The check is
        // needed because calling an empty std::function throws.
        if (whileShown)
            whileShown();
    }
};

struct FakeBacklight : BacklightPort {
    CallLog& log;
    explicit FakeBacklight(CallLog& l) : log(l) {}
    void ApplyBacklight(int mode) override { log.add(QStringLiteral("Backlight %1").arg(mode)); }
};

struct FakeProgramEnd : ProgramEndPort {
    CallLog& log;
    explicit FakeProgramEnd(CallLog& l) : log(l) {}
    void EndProgram() override { log.add(QStringLiteral("EndProgram")); }
};

struct FakePump : EventPump {
    CallLog& log;
    explicit FakePump(CallLog& l) : log(l) {}
    // Does nothing and leaves no log line, so events waiting in Qt's queue are not run through
    // this pump.
    void processEvents() override {}
    void pause(int ms) override { log.add(QStringLiteral("pause %1").arg(ms)); }
};

// A stop of a fare file: its name and the values of columns 1.. (the rest 0).
struct TestStop {
    QString name;
    std::vector<qint16> columns;
};

// Writes <dir>/<route>.hy3 in the fare file layout.
inline void writeFareFile(const QString& dir, const QString& route,
                          const std::vector<TestStop>& stops) {
    // The bytes are a 16-bit stop count, then for each stop the name's length, the name, its
    // ticket number and 150 columns of 16 bits. A stop thus takes 304 bytes plus its name.
    QByteArray b;
    // Writes the low byte first: 300 becomes 2C 01, and -1 becomes FF FF.
    auto i16 = [&b](int v) {
        b.append(static_cast<char>(v & 0xFF));
        b.append(static_cast<char>((v >> 8) & 0xFF));
    };
    i16(static_cast<int>(stops.size()));
    for (size_t k = 0; k < stops.size(); ++k) {
        const QByteArray name = Cp932::encodeLenient(stops[k].name);
        // The length counts code page 932 bytes, not characters: "停留所1" has 4 characters but is
        // written as 7 bytes.
        i16(static_cast<int>(name.size()));
        b.append(name);
        i16(static_cast<int>(k + 1)); // ticket number
        // Column 1 comes from index 0. Missing columns are filled with 0 and values past the 150th
        // are dropped, so the record size does not depend on the test.
        for (int c = 0; c < 150; ++c)
            i16(c < static_cast<int>(stops[k].columns.size())
                    ? stops[k].columns[static_cast<size_t>(c)]
                    : 0);
    }
    QFile f(QDir(dir).filePath(route + QStringLiteral(".hy3")));
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size())
        throw std::runtime_error("cannot write the fare file");
}

// N stops named "停留所k" whose column 1 holds 10 × k.
inline std::vector<TestStop> numberedStops(int n) {
    std::vector<TestStop> v;
    for (int k = 1; k <= n; ++k)
        v.push_back({QStringLiteral("停留所%1").arg(k), {static_cast<qint16>(10 * k)}});
    return v;
}

// Every port recorded into one log, options whose sounds name themselves,
// and a fare folder of its own.
struct PanelRig {
    // Declared first because the fakes below bind to it when they are constructed; members are
    // built in this order and destroyed in reverse.
    CallLog log;
    FakeSound sound{log};
    FakeStopName stopName{log};
    FakeCells cells{log};
    FakeMainWindow mainWindow{log};
    FakeTape tape{log};
    FakeSettings settings{log};
    FakeOptionsWindow optionsWindow{log};
    FakeBacklight backlight{log};
    FakeProgramEnd programEnd{log};
    FakePump pump{log};
    RecordingPrompter prompter;
    StopTable table;
    RouteState state;
    OptionValues options{QDate(2026, 12, 20)};
    QTemporaryDir fareDir;
    std::vector<int> shown; // DispData calls
    // Comes after everything it refers to, so it is built last and destroyed first.
    ControlPanel panel{table,
                       state,
                       options,
                       {sound, stopName, cells, mainWindow, tape, settings, optionsWindow,
                        backlight, programEnd, pump, prompter}};

    PanelRig() {
        // The panel already exists when these texts are set, so they are there for later reads,
        // not for its constructor.
        options.setText(OptId::Text2_0, fareDir.path());
        options.setText(OptId::txtSelectSound_0, QStringLiteral("route.wav"));
        options.setText(OptId::txtSelectSound_1, QStringLiteral("reset.wav"));
        // Captures this, so the rig has to stay where it was built and must not be copied or
        // moved.
        panel.presenter = [this](int n) { shown.push_back(n); };
    }
};
