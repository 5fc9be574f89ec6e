#pragma once

#include <optional>

#include "ctl/CtlWidgets.h"
#include "fare/ControlPanel.h"
#include "fare/CtlPorts.h"

#include <QDialog>
#include <QWidget>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;

// "集中操作盤", the driver's control panel. The window holds the controls and
// hands their reactions to its ControlPanel; it shows what that holds.
class frmCtl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 353;
    static constexpr int kClientHeight = 173;
    // The panel's widths are given as outer widths (359 closed, 600 open)
    // around a client area designed 353 wide: a frame of 3 pixels each side.
    // The window is sized by its client area in both directions with this
    // one allowance, whatever frame the window manager draws, so opening and
    // closing the preview always returns to the width it started with.
    static constexpr int kFrameAllowance = 359 - kClientWidth;
    static constexpr int clientWidthFor(int outerWidth) { return outerWidth - kFrameAllowance; }

    explicit frmCtl(ControlPanel& panel, QWidget* parent = nullptr);

    ControlPanel& panel() { return panel_; }

    // The executable's base name for the main window's title and the version box.
    QString exeBaseName;

    // The window's load; runs by itself at the first show.
    void Load();

    // Option4_Click: the backlight reaction, also run by the options.
    void Option4_Click(int mode) { panel_.Option4_Click(mode); }
    bool LateNight() const { return panel_.LateNight(); }
    // Selected company of Combo1, -1 for none.
    int CompanyIndex() const;
    QComboBox* CompanyList() const { return Combo1; }
    PreviewSurface* Preview() const { return picSeirikenPrev; }

    // Fields 66..72 of the settings file.
    CtrlDataInfo GetCtrlDataInfo() const;
    void SetCtrlDataInfo(const CtrlDataInfo& info);

    // The region every keypad key is clipped to, in key pixels.
    static QRegion KeyMask();

    // The controls, by their names on the panel.
    CtlFrame* grpK_Tape;
    CtlButton* cmdTapeBack;
    CtlButton* cmdTapeNext;
    CtlButton* cmdTapeStop;
    CtlButton* cmdTapeSet;
    CtlButton* Check4;
    QComboBox* Combo1;
    PreviewSurface* picSeirikenPrev;
    CtlButton* Command4;
    CtlFrame* Frame6;
    CtlFrame* Frame2;
    std::array<CtlButton*, 3> Option4;
    CtlButton* Command8;
    CtlButton* Check1;
    std::array<CtlButton*, 2> Command2;
    std::array<CtlFrame*, 2> Frame1;
    CtlLabel* Label4;
    QMenu* MnuHide;
    QAction* MnuHideCopy;
    // in Frame6
    QCheckBox* Check2;
    std::array<EndScrollBar*, 2> HScroll1;
    std::array<CtlLabel*, 2> Label1;
    std::array<CtlLabel*, 2> Label3;
    // in Frame1(0)
    std::array<DigitList*, 3> List3;
    std::array<CtlButton*, 2> Command1;
    QWidget* Picture1;
    std::array<DigitList*, 5> List2;
    CtlLabel* Label7;
    CtlLabel* Label6;
    CtlLabel* Label5;
    // in Frame1(1)
    std::array<CtlButton*, 12> CommandButton1;
    std::array<CtlLabel*, 3> Label2;
    CtlLabel* Label9;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // The panel's areas, built in the order they stack.
    void build();
    void buildTapeFrame();
    void buildPreview();
    void buildButtons();
    void buildSliders();
    void buildBacklight();
    void buildStepButtons();
    void buildListPanel();
    void buildKeypadPanel();
    void nameControls();
    void connectReactions();
    void refresh();
    void showVersion();

    ControlPanel& panel_;
    bool loaded_ = false;
    // Where the window stood before the open preview moved it left to stay
    // on the screen, and where it moved it: closing the preview goes back,
    // unless the user has moved the window since.
    std::optional<QPoint> beforeShift_;
    QPoint shiftedTo_;
};
