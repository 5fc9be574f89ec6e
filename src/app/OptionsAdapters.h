#pragma once

// The options' side of the program: the display the options are applied to,
// the windows' fields of the settings file, the choosers and the options
// window itself, each over the program's own pieces.

#include "settings/OptionPorts.h"
#include "settings/OptionsLogic.h"
#include "settings/TicketPluginPort.h"

#include "ctl/frmCtl.h"
#include "display/DisplayOptionTargets.h"
#include "display/Form1.h"
#include "fare/ControlPanel.h"

#include <QUrl>

#include <functional>
#include <memory>

class Prompter;
class frmOption;
class LazyOptionsWindow;

// What the options change on the main window: its state through the
// display's own targets; the label captions by the fare room's rule, the
// clock digits and the panel's backlight buttons here.
class DisplayTargets : public DisplayOptionTargets {
public:
    DisplayTargets(Form1& form, Prompter& prompter, ControlPanel& panel)
        : DisplayOptionTargets(form.display()), form_(form), prompter_(prompter), panel_(panel) {}

    void SeirikenNumSet(int mode, int zeroFill) override;
    void setClockColours(int digit, ColorRef back, ColorRef base, ColorRef lit) override;
    int backlightMode() const override { return panel_.BacklightMode(); }
    void Option4_Click(int mode) override { panel_.Option4_Click(mode); }

private:
    Form1& form_;
    Prompter& prompter_;
    ControlPanel& panel_;
};

class WindowInfo : public WindowInfoPort {
public:
    WindowInfo(frmCtl& ctl, Form1& form) : ctl_(ctl), form_(form) {}
    CtrlDataRecord GetCtrlDataInfo() const override;
    void SetCtrlDataInfo(const CtrlDataRecord& r) override;
    FormRecord GetFormInfo() const override;
    void SetFormInfo(const FormRecord& r) override;

private:
    frmCtl& ctl_;
    Form1& form_;
};

// The companion library's choosers and the desktop's file manager, owned by
// the options window once it is built and by the control panel before (by
// none when neither is given).
class Vx3OptionDialogs : public OptionDialogsPort {
public:
    explicit Vx3OptionDialogs(LazyOptionsWindow* options = nullptr, frmCtl* panel = nullptr)
        : options_(options), panel_(panel) {}
    QString chooseFolder(const QString& title) override;
    QString chooseFile(const QString& filter, const QString& title) override;
    bool chooseColour(ColorRef& colour, CustColors& custom) override;
    bool chooseDate(int& year, int& month, int& day) override;
    void openFolder(const QString& path) override;
    // What openFolder hands the file manager: `path` made absolute against
    // the current folder (the empty path is the current folder itself).
    static QUrl folderUrl(const QString& path);

private:
    QWidget* ownerWidget() const;

    LazyOptionsWindow* options_;
    frmCtl* panel_;
};

// The control panel's company list and preview surface.
class CtlTicketPanel : public TicketPanelPort {
public:
    explicit CtlTicketPanel(frmCtl& ctl) : ctl_(ctl) {}
    void ClearCompanies() override;
    void SetCompanies(const QStringList& names) override;
    void SetPreviewSize(int width, int height) override;

private:
    frmCtl& ctl_;
};

// The options window, built at its first opening: start-up needs only the
// option values, which the logic holds without it.
class LazyOptionsWindow : public OptionsWindowPort {
public:
    // `owner`: the window it stands over, kept out of the task bar as its
    // transient, asked at the first opening. It is no child of the owner:
    // the owner is disabled while the window is open, which would disable a
    // child window too.
    LazyOptionsWindow(OptionsLogic& logic, std::function<void()> onOk,
                      std::function<QWidget*()> owner = {});
    ~LazyOptionsWindow() override;
    void ShowModal() override;
    // The window, built if it is not yet.
    frmOption& window();
    bool built() const { return window_ != nullptr; }

private:
    OptionsLogic& logic_;
    std::function<void()> onOk_;
    std::function<QWidget*()> owner_;
    std::unique_ptr<frmOption> window_;
};
