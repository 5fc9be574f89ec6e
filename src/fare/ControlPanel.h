#pragma once

#include "fare/CtlPorts.h"
#include "fare/RouteOps.h"
#include "fare/RouteState.h"
#include "fare/Sequencer.h"
#include "fare/StopTable.h"
#include "settings/OptionPorts.h"
#include "settings/SettingsFile.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class OptionValues;
class Prompter;

// Where keypad digits go.
enum class KeypadTarget { Route, Section };

// A horizontal slider whose left end holds the larger value.
struct SliderRange {
    int leftEnd;
    int rightEnd;
    int initial;
    int minimum() const { return rightEnd < leftEnd ? rightEnd : leftEnd; }
    int maximum() const { return rightEnd < leftEnd ? leftEnd : rightEnd; }
};

// The control panel's fields that the settings file keeps: its record of
// them, positions in 1/1440 inch.
using CtrlDataInfo = CtrlDataRecord;
// The control panel without its window: route entry on the keypad and the
// digit lists, the route set and steps, the display clear, the sliders, the
// announcement buttons, the options and the quit. The window shows this
// state and forwards its controls' reactions here; Changed() tells it to
// show the state anew. Every reaction is a press of the trip's sequencer: one
// that comes while an earlier press waits (the lamp test, a sound played
// out) runs after it, in the order the presses came.
class ControlPanel : public QObject, public ControlPanelPort {
    Q_OBJECT
public:
    struct Ports {
        SoundChannelsPort& sound;
        StopNameCtlPort& stopName;
        FareCellsPort& cells;
        PresenterPort& presenter;
        MainWindowPort& mainWindow;
        AnnouncementPort& tape;
        SettingsStorePort& settings;
        OptionsWindowPort& optionsWindow;
        BacklightPort& backlight;
        ProgramEndPort& programEnd;
        Sequencer& trip;
        Prompter& prompter;
        const Clock& clock;
    };

    // Which controls are usable; the window applies it after every change.
    struct Enables {
        bool panel = true;        // the whole window (off while the options window is open)
        bool entryPanels = true;  // Frame1(0), Frame1(1)
        bool stepButtons = false; // Command2(0), Command2(1)
        bool clearButton = false; // Check1
        bool frame6 = true;       // sliders and the late-night switch
        bool tapeFrame = false;   // grpK_Tape
        bool tapeButtons = false; // the four buttons inside it
    };

    static constexpr int kRouteDigits = 5;
    static constexpr int kSectionDigits = 3;
    static constexpr int kKeyRouteMode = 10;
    static constexpr int kKeySectionMode = 11;
    static constexpr std::array<SliderRange, 2> kSliders{{{2000, 1, 1}, {3000, 0, 0}}};

    ControlPanel(StopTable& table, RouteState& state, const OptionValues& options, Ports ports);

    RouteOps& Ops() { return routeOps_; }
    const RouteState& State() const { return state_; }

    // The window's load: titles the main window. The announcement frame stays
    // off until StartTape; its caption is the one the start is expected to
    // end with.
    void Load(const QString& exeBaseName);
    // Starts the speech support and sets the announcement frame from its
    // answer; the program calls it once its sound module is open. A route set
    // that waited for it goes on.
    void StartTape();
    // Whether a press is still waiting or waits its turn.
    bool Busy() const { return ports_.trip.busy(); }

    // Keypad key 0..9, 10 "系統", 11 "区間".
    void KeypadKey(int k);
    KeypadTarget Target() const { return target_; }
    const QString& RouteField() const { return routeField_; }
    const QString& SectionField() const { return sectionField_; }

    // A digit chosen in List2(i) (route, i 0..4) or List3(i) (section, i 0..2).
    void SelectRouteDigit(int i, int digit);
    void SelectSectionDigit(int i, int digit);
    int RouteDigit(int i) const { return routeDigits_.at(static_cast<size_t>(i)); }
    int SectionDigit(int i) const { return sectionDigits_.at(static_cast<size_t>(i)); }
    // The selected digits joined in list order; a list without selection adds nothing.
    QString ListRouteText() const;
    QString ListSectionText() const;

    // Command1(0) (lists) or Command1(1) (keypad).
    void RouteSet(int index);
    // Command2(1) forward, Command2(0) back.
    void Step(int index);

    // Double click on Frame1(k): panel k goes behind the other.
    void PanelDoubleClick(int k);
    int BackFrame() const { return backFrame_; }
    int FrontPanel() const { return backFrame_ == 0 ? 1 : 0; }

    // Check1 "表示消去".
    void DisplayClear(bool clear);
    bool DisplayCleared() const { return cleared_; }

    // Check2 "深夜料金", kept in the route state for the fare presentation.
    void SetLateNight(bool on);
    bool LateNight() const { return state_.LateNight; }

    // Combo1, the company the ticket preview draws for; -1 for none.
    void SelectCompany(int index);
    int CompanyIndex() const { return state_.Company; }

    // Check4, the ticket preview toggle.
    void SetPreviewOpen(bool open);
    bool PreviewOpen() const { return previewOpen_; }
    int PanelWidth() const { return previewOpen_ ? 600 : 359; }
    QString PreviewToggleCaption() const;
    QString PreviewToggleToolTip() const;

    // HScroll1(k) changed to `value`; out of range throws RidError.
    void SliderChanged(int k, int value);
    int SliderValue(int k) const { return sliders_.at(static_cast<size_t>(k)); }
    QString SliderLabel(int k) const { return QString::number(SliderValue(k)); }

    // Option4(mode), the backlight buttons.
    void Option4_Click(int mode);
    int BacklightMode() const { return backlight_; }

    // The announcement buttons.
    void TapeNextPressed();
    void TapeBackPressed();
    void TapeStopPressed();
    void TapeSetPressed();
    QString TapeFrameCaption() const { return tapeCaption_; }

    // "設定...": the options window modally, then the stop name drawn anew.
    void OpenOptions();

    // The text of the version box.
    static QString VersionText(const QString& exeBaseName, int year);
    // "ﾊﾞｰｼﾞｮﾝ": the main window is disabled while `box` shows the text,
    // whose year is the clock's.
    void ShowVersion(const QString& exeBaseName, const std::function<void(const QString&)>& box);

    // The question before closing; true when the user chose to quit, after
    // the quit sequence has run. Asked while a press waits, it is asked once
    // that press is over (false now), and a yes then ends the program.
    bool QueryQuit();

    // Settings-file fields other than the window position.
    void FillCtrlDataInfo(CtrlDataInfo& info) const;
    void ApplyCtrlDataInfo(const CtrlDataInfo& info);

    const Enables& Enabled() const { return enables_; }

    // ControlPanelPort
    void EnableStepping() override;

    void TapeLoaded(TapeLoad result) override;

    static QString TapeCaptionAvailable() { return QStringLiteral("音合使用可"); }
    static QString TapeCaptionUnavailable() { return QStringLiteral("音合使用不可"); }
    static QString QuitTitle() { return QStringLiteral("ミルネの終了確認"); }
    static QString QuitQuestion() { return QStringLiteral("ミルネを終了しますか？"); }

signals:
    // After every change of what the window shows.
    void Changed();

private:
    // The sounds and the stops shown, kept in the trip's log as they go out.
    class NotedSound : public SoundChannelsPort {
    public:
        NotedSound(SoundChannelsPort& sound, Sequencer& trip) : sound_(sound), trip_(trip) {}
        SoundPlay PlaySnd(const QString& file, const QString& key, bool wait) override;
        void CloseSndAll() override { sound_.CloseSndAll(); }

    private:
        SoundChannelsPort& sound_;
        Sequencer& trip_;
    };
    class NotedPresenter : public PresenterPort {
    public:
        NotedPresenter(PresenterPort& presenter, Sequencer& trip)
            : presenter_(presenter), trip_(trip) {}
        void DispData(int stop) override;

    private:
        PresenterPort& presenter_;
        Sequencer& trip_;
    };

    void keypadKey(int k);
    void displayClear(bool clear);
    void setSlider(int k, int value);
    void tapePressed(int index);
    void openOptions();
    bool askQuit();

    StopTable& table_;
    RouteState& state_;
    const OptionValues& options_;
    Ports ports_;
    NotedSound sound_;
    NotedPresenter presenter_;
    RouteOps routeOps_;

    KeypadTarget target_ = KeypadTarget::Section;
    QString routeField_;
    QString sectionField_;
    std::array<int, kRouteDigits> routeDigits_{-1, -1, -1, -1, -1};
    std::array<int, kSectionDigits> sectionDigits_{-1, -1, -1};
    // The keypad panel lies behind at first, so a restart without any double
    // click brings back the list panel that was shown.
    int backFrame_ = 1;
    bool cleared_ = false;
    bool previewOpen_ = false;
    std::array<int, 2> sliders_{kSliders[0].initial, kSliders[1].initial};
    int backlight_ = 0;
    QString tapeCaption_ = TapeCaptionUnavailable();
    Enables enables_;
};
