#pragma once

#include "settings/OptionPorts.h"
#include "settings/OptionValues.h"
#include "settings/SettingsFile.h"
#include "settings/TicketPluginPort.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class Prompter;

// The options window without its widgets: the option values it edits, the
// enabled and shown states its reactions switch, the page in front, the
// preview digit's colours, the plugin lists and the custom colours. The
// window shows this state and hands every user action here; the settings
// load sets values through the same setters, so a changed value runs the
// same reaction the user's change runs and an unchanged one runs none.
class OptionsLogic : public QObject {
    Q_OBJECT
public:
    struct Ports {
        OptionDialogsPort& dialogs;
        TicketPluginPort& plugins;
        TicketPanelPort& ticketPanel;
        Prompter& prompter;
    };

    OptionsLogic(OptionValues& values, Ports ports);

    OptionValues& values() { return values_; }
    const OptionValues& values() const { return values_; }

    // Setting a value. A different value runs the value's reaction; a
    // value no control can hold (a list position outside -1..last item, a
    // check other than 0 or 1) throws SettingsError. A Choice member set
    // nonzero becomes the group's selected member; set to 0 only it clears.
    void set(OptId id, qint32 value);
    void setText(OptId id, const QString& text);

    // States the reactions switch.
    bool frame3Enabled() const { return frame3Enabled_; }
    // Combo4(i) for i 0..4, and Check3(4).
    bool combo4Enabled(int i) const { return combo4Enabled_.at(static_cast<size_t>(i)); }
    bool check3_4Enabled() const { return check3_4Enabled_; }
    // Frame6(0..2): enabled and shown together.
    bool panelFramesShown() const { return panelFramesShown_; }
    // Frame10 and Frame7.
    bool ticketFramesShown() const { return ticketFramesShown_; }
    int page() const { return page_; }
    // The sub-page Frame2(i) in front of the sound page.
    int soundSubPage() const { return soundSubPage_; }
    // K_Degit1: background, unlit and lit colours.
    std::array<ColorRef, 3> previewColours() const { return preview_; }
    // List1 and txtPlginComment.
    const QStringList& pluginProperties() const { return pluginProperties_; }
    const QString& pluginComment() const { return pluginComment_; }
    CustColors& custColors() { return cust_; }
    const CustColors& custColors() const { return cust_; }

    // The user's actions.
    void Option1_Click(int page);
    void Option5_Click(int subPage);
    void Command3_Click(int i);  // folder chooser for Text2(i)
    void Command10_Click(int i); // Text2(i) in the file manager
    void cmdSelectSound_Click(int i);
    void Command5_Click(int i);
    void Command8_Click(int i);
    void Command9_Click(int i);
    void Command6_Click(int i); // panel picture of backlight mode i
    void Command1_Click();      // plugin chooser
    void Command11_Click();     // plugin cleared
    void Command7_Click();      // fixed date

    // The ticket plugin at `path`: its properties, remarks, preview size and
    // companies. Returns nonzero for a valid plugin; an empty path or an
    // invalid plugin changes nothing.
    int SetPlgin(const QString& path);

    // Fields 1..65 out of and into the window. SetOptionInfo runs in the
    // order of the window's controls (not quite the file's), with the
    // backlight reaction after the panel choices, the preview digit after
    // the digit colours and the plugin last; it throws at the first value
    // a control refuses, leaving what was set before.
    OptionRecord GetOptionInfo() const { return OptionRecord::from(values_); }
    void SetOptionInfo(const OptionRecord& r, OptionTargetsPort& targets);

    // The colour chooser from a colour button's colour (GetBtnColor).
    void GetBtnColor(OptId button);

    // The two filters and the titles the choosers get.
    static QString soundFilter();
    static QString panelFilter();
    static QString pluginFilter();

signals:
    // After every change: the option that changed, or the states below.
    void valueChanged(OptId id);
    void stateChanged();

private:
    void react(OptId id);
    void refreshPreview();

    OptionValues& values_;
    Ports ports_;
    bool frame3Enabled_ = true;
    std::array<bool, 5> combo4Enabled_{};
    bool check3_4Enabled_ = false;
    bool panelFramesShown_ = false;
    bool ticketFramesShown_ = false;
    int page_ = 0;
    int soundSubPage_ = 1;
    std::array<ColorRef, 3> preview_{};
    QStringList pluginProperties_;
    QString pluginComment_;
    CustColors cust_{};
};

// The options of `values` pushed into the display, in the order the display
// expects them (SetProp).
void SetProp(const OptionValues& values, OptionTargetsPort& targets);
