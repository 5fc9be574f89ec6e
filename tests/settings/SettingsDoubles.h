/*
 * Test doubles that implement the dialog, plugin, ticket panel, option target and window ports in
 * plain memory. A test first scripts the input side, by queueing dialog answers or registering
 * plugin paths, then runs the logic and reads the logs and public fields back. The doubles share
 * no state, so a log gives the order of calls on its own double and says nothing about the others.
 * Cell formats, company lists and preview sizes are kept as values and leave no log line.
 */
#pragma once

// Recording stand-ins for everything the options' logic and the settings
// store drive.
#include "settings/OptionPorts.h"
#include "settings/TicketPluginPort.h"

#include <QSize>
#include <QStringList>

#include <deque>
#include <map>
#include <optional>

struct FakeDialogs : OptionDialogsPort {
    // Answers are handed out front to back, one per call. An empty queue gives a null QString,
    // which stands for a cancelled chooser.
    std::deque<QString> folders, files;
    std::optional<ColorRef> colour;        // nullopt: cancelled
    std::optional<CustColors> leaveCustom; // what the chooser leaves in the block
    // Year, month, day. Like colour, and unlike the queues, it is not used up: it answers every
    // call until the test resets it.
    std::optional<std::array<int, 3>> date;
    QStringList log;
    QString lastFilter, lastTitle;
    QString chooseFolder(const QString& title) override {
        log << QStringLiteral("folder ") + title;
        return take(folders);
    }
    QString chooseFile(const QString& filter, const QString& title) override {
        // Overwritten on each call and kept out of log, so only the latest chooser's filter and
        // title can be checked.
        lastFilter = filter;
        lastTitle = title;
        return take(files);
    }
    bool chooseColour(ColorRef& c, CustColors& custom) override {
        // Written before the cancel check, so a cancelled chooser can still hand back changed
        // custom colours while c stays as it was.
        if (leaveCustom)
            custom = *leaveCustom;
        if (!colour)
            return false;
        c = *colour;
        return true;
    }
    bool chooseDate(int& y, int& m, int& d) override {
        if (!date)
            return false;
        y = (*date)[0];
        m = (*date)[1];
        d = (*date)[2];
        return true;
    }
    void openFolder(const QString& path) override { log << QStringLiteral("open ") + path; }

private:
    static QString take(std::deque<QString>& q) {
        if (q.empty())
            return QString();
        QString s = q.front();
        q.pop_front();
        return s;
    }
};

struct FakePlugins : TicketPluginPort {
    // Keyed by the exact path. A path that is not in the map counts as an invalid plugin in all
    // three queries.
    std::map<QString, PlginInfo> valid;
    QStringList corps{QStringLiteral("東西バス"), QStringLiteral("南北交通")};
    bool GetPlgInfo(const QString& path, PlginInfo& info) override {
        auto it = valid.find(path);
        if (it == valid.end())
            return false;
        info = it->second;
        return true;
    }
    QString PlgComment(const QString& path) override {
        return valid.count(path) ? QStringLiteral("備考: ") + path : QString();
    }
    QStringList CorpNames(const QString& path) override {
        return valid.count(path) ? corps : QStringList{};
    }
};

struct FakeTicketPanel : TicketPanelPort {
    // Starts with an entry, so a list left alone can be told from one that was cleared or
    // replaced.
    QStringList companies{QStringLiteral("前の会社")};
    QSize preview{220, 93};
    void ClearCompanies() override { companies.clear(); }
    void SetCompanies(const QStringList& n) override { companies = n; }
    void SetPreviewSize(int w, int h) override { preview = QSize(w, h); }
};

// Records every property the options reach, in order.
struct FakeTargets : OptionTargetsPort {
    QStringList log;
    int mode = 0;
    // Indexed by the cell number itself, so 41 slots are needed for cell 40 to fit; at() throws on
    // anything beyond.
    std::array<DegitCellInfo, 41> formats{};
    void add(const QString& s) { log << s; }
    // Unpadded hex of the raw value, whose low byte is red: RGB(0, 200, 255) reads ffc800, and
    // yellow, RGB(255, 255, 0), reads ffff.
    static QString hex(ColorRef c) { return QString::number(c, 16); }
    void setLabelsVisible(bool v) override { add(QStringLiteral("labels %1").arg(v)); }
    void SeirikenNumSet(int m, int z) override {
        add(QStringLiteral("SeirikenNumSet %1 %2").arg(m).arg(z));
    }
    void setLabelColour(ColorRef c) override { add(QStringLiteral("labelColour ") + hex(c)); }
    void setCellColours(int cell, ColorRef b, ColorRef f, ColorRef l) override {
        add(QStringLiteral("cell %1 %2 %3 %4").arg(cell).arg(hex(b), hex(f), hex(l)));
    }
    void setClockColours(int d, ColorRef b, ColorRef f, ColorRef l) override {
        add(QStringLiteral("clock %1 %2 %3 %4").arg(d).arg(hex(b), hex(f), hex(l)));
    }
    DegitCellInfo cellFormat(int cell) const override { return formats.at(size_t(cell)); }
    void setCellFormat(int cell, const DegitCellInfo& f) override { formats.at(size_t(cell)) = f; }
    void blankCell(int cell) override { add(QStringLiteral("blank %1").arg(cell)); }
    void setStopNameBackColor(ColorRef c) override { add(QStringLiteral("BackColor ") + hex(c)); }
    void setStopNameForeColor(ColorRef c) override { add(QStringLiteral("ForeColor ") + hex(c)); }
    void setStopNameFontMode(int m) override { add(QStringLiteral("FontMode %1").arg(m)); }
    void setStopNameFontBold(bool b) override { add(QStringLiteral("FontBold %1").arg(b)); }
    void setTsugiwaMode(int m) override { add(QStringLiteral("TsugiwaMode %1").arg(m)); }
    void setTsugiwaColor(ColorRef c) override { add(QStringLiteral("TsugiwaColor ") + hex(c)); }
    void setTsugiwaFontMode(int m) override { add(QStringLiteral("TsugiwaFontMode %1").arg(m)); }
    void setTsugiwaBold(bool b) override { add(QStringLiteral("TsugiwaBold %1").arg(b)); }
    int backlightMode() const override { return mode; }
    void Option4_Click(int m) override { add(QStringLiteral("Option4_Click %1").arg(m)); }
    void showBuiltInPanel() override { add(QStringLiteral("builtInPanel")); }
};

// The windows' fields; a scroll speed outside 1..2000 is refused as the
// panel's slider refuses it.
struct FakeWindows : WindowInfoPort {
    CtrlDataRecord ctrl{0, 1, 0, 0, 0, 15 * 600, 15 * 350};
    FormRecord form{0, 0};
    QStringList log;
    CtrlDataRecord GetCtrlDataInfo() const override { return ctrl; }
    void SetCtrlDataInfo(const CtrlDataRecord& r) override {
        // The log line and the position come before the range check. A record with scroll speed 0
        // therefore still moves the window and then throws, leaving the other fields at their old
        // values.
        log << QStringLiteral("SetCtrlDataInfo");
        ctrl.Left = r.Left;
        ctrl.Top = r.Top;
        if (r.ScrollSpeed < 1 || r.ScrollSpeed > 2000)
            throw SettingsError(SettingsError::kInvalidValue, QStringLiteral("scroll speed"));
        ctrl = r;
    }
    FormRecord GetFormInfo() const override { return form; }
    void SetFormInfo(const FormRecord& r) override {
        log << QStringLiteral("SetFormInfo");
        form = r;
    }
};
