/*
 * Joins the program's objects into one graph and then brings it up in a fixed order. The
 * constructor only links them; start() applies the defaults, shows and places the windows, and
 * lets the settings file override those defaults before the sound module is asked to open.
 */
#include "app/Program.h"

#include "options/frmOption.h"

#include <QGuiApplication>
#include <QScreen>

// The lambdas capture this and run later: displayTargets_ and ctl_ are declared after
// optionsWindow_ and do not exist while it is built.
Program::Program(const QString& exeBaseName, const SettingsPaths& settingsPath)
    : optionsLogic_(options_, {optionDialogs_, ticketHost_, ticketPanel_, prompter_}),
      optionsWindow_(
          optionsLogic_, [this] { SetProp(options_, displayTargets_); },
          [this]() -> QWidget* { return &ctl_; }),
      tape_(options_, snd_, [this] { return soundHost_.takeSpeechEngine(); }),
      panel_(stopTable_, routeState_, options_,
             {snd_, form1_.display(), form1_.display(), presentation_, mainWindowPort_, tapePort_,
              settings_, optionsWindow_, backlight_, programEnd_, trip_, prompter_, clock_}),
      displayTargets_(form1_, prompter_, panel_),
      settings_(settingsPath, optionsLogic_, displayTargets_, windowInfo_, prompter_),
      presentation_(stopTable_, routeState_, options_,
                    {form1_.display(), form1_.display(), preview_, clock_}) {
    ctl_.exeBaseName = exeBaseName;
    form1_.setControlPanel(&ctl_);
    prompter_.setDefaultOwner(&ctl_);
    // A close request on the display asks the panel's quit question; the
    // panel's close is the one way the program ends.
    QObject::connect(&form1_, &Form1::closeRequested, &ctl_, &QWidget::close);
    QObject::connect(&soundHost_, &SoundModuleHost::ready, &ctl_, [this] { panel_.StartTape(); });
    soundHost_.setEnds(&trip_);
}

Program::~Program() {
    // The host outlives the sequencer; no news may reach it once it is gone.
    soundHost_.setEnds(nullptr);
}

void Program::start() {
    snd_.CloseSndAll();
    ClearFareCells(form1_.display());
    settings_.SetDefaultOptions();
    ctl_.show();
    ctl_.raise();
    ctl_.activateWindow();
    form1_.move(0, 0);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const QSize outer = ctl_.frameGeometry().size();
        // QRect::right() is the last pixel inside, hence the + 1: on a screen 1920 wide from 0, a
        // panel 400 wide goes to 1919 + 1 - 400 = 1520.
        ctl_.move(s.right() + 1 - outer.width(), s.bottom() + 1 - outer.height());
    }
    form1_.applyRoundedShape();
    form1_.update();
    form1_.show();
    settings_.LoadSettings();
    soundHost_.openAfterFirstPaint(form1_, ctl_);
}
