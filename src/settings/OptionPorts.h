#pragma once

#include "settings/SettingsFile.h"

#include "companion/ColorRef.h"

#include <QString>

#include <stdexcept>

// A failure while settings are applied or stored, with the number the user
// is shown ("エラー Code:").
class SettingsError : public std::runtime_error {
public:
    // 380: a value a control cannot take.
    static constexpr int kInvalidValue = 380;
    SettingsError(int code, const QString& description)
        : std::runtime_error(description.toStdString()), code_(code) {}
    int code() const { return code_; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    int code_;
};

// The companion library's choosers and the desktop's file manager, as the
// options window's reactions use them. Every chooser returns an empty text
// (or false) when the user cancels.
class OptionDialogsPort {
public:
    virtual ~OptionDialogsPort() = default;
    virtual QString chooseFolder(const QString& title) = 0;
    // `filter`: pairs of description and pattern, each part ended by a NUL,
    // the list ended by one more NUL.
    virtual QString chooseFile(const QString& filter, const QString& title) = 0;
    // `colour` starts as the present one; the custom block may change
    // whether or not a colour is chosen.
    virtual bool chooseColour(ColorRef& colour, CustColors& custom) = 0;
    // Year, month and day of the chosen date.
    virtual bool chooseDate(int& year, int& month, int& day) = 0;
    virtual void openFolder(const QString& path) = 0;
};

// The display that the options are applied to, and the start-up state of the
// main window's elements that the settings file restores.
class OptionTargetsPort {
public:
    virtual ~OptionTargetsPort() = default;
    // The ticket-number labels lblSeiriNum(1..40).
    virtual void setLabelsVisible(bool visible) = 0;
    virtual void SeirikenNumSet(int mode, int zeroFill) = 0;
    virtual void setLabelColour(ColorRef colour) = 0;
    // Fare cells 1..40 and clock digits 0..1.
    virtual void setCellColours(int cell, ColorRef back, ColorRef base, ColorRef lit) = 0;
    virtual void setClockColours(int digit, ColorRef back, ColorRef base, ColorRef lit) = 0;
    virtual DegitCellInfo cellFormat(int cell) const = 0;
    virtual void setCellFormat(int cell, const DegitCellInfo& f) = 0;
    // The cell shows nothing (the one-space value).
    virtual void blankCell(int cell) = 0;
    // The stop-name element's properties.
    virtual void setStopNameBackColor(ColorRef c) = 0;
    virtual void setStopNameForeColor(ColorRef c) = 0;
    virtual void setStopNameFontMode(int mode) = 0;
    virtual void setStopNameFontBold(bool bold) = 0;
    virtual void setTsugiwaMode(int mode) = 0;
    virtual void setTsugiwaColor(ColorRef c) = 0;
    virtual void setTsugiwaFontMode(int mode) = 0;
    virtual void setTsugiwaBold(bool bold) = 0;
    // The control panel's selected backlight button (0 OFF, 1 ON1, 2 ON2)
    // and its reaction Option4_Click.
    virtual int backlightMode() const = 0;
    virtual void Option4_Click(int mode) = 0;
    // The built-in panel picture shown, and copied into the ON1/ON2 slots.
    virtual void showBuiltInPanel() = 0;
};

// The windows' own fields of the settings file.
class WindowInfoPort {
public:
    virtual ~WindowInfoPort() = default;
    virtual CtrlDataRecord GetCtrlDataInfo() const = 0;
    // Runs the panel's reactions; throws for a value a control cannot take.
    virtual void SetCtrlDataInfo(const CtrlDataRecord& r) = 0;
    virtual FormRecord GetFormInfo() const = 0;
    virtual void SetFormInfo(const FormRecord& r) = 0;
};

// The settings file as the control panel's quit writes it.
class SettingsStorePort {
public:
    virtual ~SettingsStorePort() = default;
    virtual void SaveSettings() = 0;
};
