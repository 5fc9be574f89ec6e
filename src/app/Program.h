#pragma once

#include "app/BacklightTicketPorts.h"
#include "app/Form1Ports.h"
#include "app/OptionsAdapters.h"
#include "app/QtPorts.h"
#include "app/SoundModuleHost.h"
#include "app/SoundPorts.h"
#include "companion/Prompter.h"
#include "ctl/frmCtl.h"
#include "dialogs/WidgetPrompter.h"
#include "display/ChimeiCtl_DX.h"
#include "display/DisplayOptionTargets.h"
#include "display/Form1.h"
#include "fare/ControlPanel.h"
#include "fare/FarePresentation.h"
#include "fare/RouteState.h"
#include "fare/Sequencer.h"
#include "fare/StopTable.h"
#include "settings/OptionValues.h"
#include "settings/OptionsLogic.h"
#include "settings/SettingsStore.h"
#include "sound/KTape.h"
#include "sound/SndAPI.h"

#include <QString>

#include <memory>

// One run of the program: the program-wide state, the three windows and the
// sound side, created once and wired to each other. main() builds one; the
// benchmarks and tests build the very same graph. Needs a QApplication.
//
// The members are declared in the order they depend on each other, so they
// are torn down in the reverse order: the panel before the announcements,
// the announcements before the sound device they speak on. Where the graph
// is a ring (the panel saves the settings, the settings read the panel's
// window; the panel's steps show stops on the presentation, which draws on
// the window's preview), a member is handed to one declared before it: the
// earlier one only keeps the reference while the graph is built, and uses
// it once the user acts.
//
// The sound side (the audio device, MIDI, MeCab's dictionary, espeak-ng's
// voice) is a module opened once both windows have painted, so that none of
// it holds up showing them; the speech support then starts on its own, and
// anything that needs sound before that waits for it (SoundModuleHost).
class Program {
public:
    // `settingsPath`: the settings file read at start and written at the
    // confirmed quit; empty for none.
    explicit Program(const QString& exeBaseName, const SettingsPaths& settingsPath = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The main window's load: sound channels closed, cells cleared, the
    // first-start options applied, the control panel shown on top, both
    // windows placed, the settings file read and applied.
    void start();

    StopTable& stopTable() { return stopTable_; }
    RouteState& routeState() { return routeState_; }
    OptionValues& options() { return options_; }
    Form1& mainWindow() { return form1_; }
    ChimeiCtl_DX& stopName() { return form1_.stopName(); }
    SoundModuleHost& soundModule() { return soundHost_; }
    KTape& tape() { return tape_; }
    Sequencer& trip() { return trip_; }
    ControlPanel& panel() { return panel_; }
    FarePresentation& presentation() { return presentation_; }
    frmCtl& controlPanel() { return ctl_; }
    TicketHost& ticketHost() { return ticketHost_; }
    TicketPanelPort& ticketPanel() { return ticketPanel_; }
    TicketPluginPort& ticketPlugins() { return ticketHost_; }
    Backlight& backlight() { return backlight_; }
    OptionsLogic& optionsLogic() { return optionsLogic_; }
    SettingsStore& settings() { return settings_; }
    LazyOptionsWindow& optionsWindow() { return optionsWindow_; }

private:
    // First, so that it goes last: the announcements and the channels below
    // play on its device.
    SoundModuleHost soundHost_;
    ModuleChannels channels_{soundHost_};
    SndAPI snd_{channels_};

    SystemClock clock_;
    // The trip's presses and waits, on the event loop's timers; the sound
    // module's news of ended sounds comes to it.
    QtTripClock tripClock_;
    Sequencer trip_{tripClock_};
    StopTable stopTable_;
    RouteState routeState_;
    OptionValues options_{clock_.today()}; // Label10, the fixed date, starts as today

    Form1 form1_;
    Form1Adapter mainWindowPort_{form1_};

    WidgetPrompter prompter_;
    QtProgramEnd programEnd_;
    DisplayPanelView backlightView_{form1_.display()};
    Backlight backlight_{options_, backlightView_, prompter_};
    TicketHost ticketHost_;

    Vx3OptionDialogs optionDialogs_{&optionsWindow_, &ctl_};
    OptionsLogic optionsLogic_;
    LazyOptionsWindow optionsWindow_;

    KTape tape_;

    ControlPanel panel_;
    frmCtl ctl_{panel_};
    // The voice's dialog opens over the control panel, so the port follows it.
    TapeAdapter tapePort_{tape_, soundHost_, &ctl_};

    CtlTicketPanel ticketPanel_{ctl_};
    DisplayTargets displayTargets_;
    WindowInfo windowInfo_{ctl_, form1_};
    SettingsStore settings_;

    CtlTicketPreview preview_{ctl_, ticketHost_};
    FarePresentation presentation_;
};
