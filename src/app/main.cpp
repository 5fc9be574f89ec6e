#include "Adapters.h"
#include "ChimeiCtl_DX.h"
#include "ControlPanel.h"
#include "FarePresentation.h"
#include "Form1.h"
#include "Form1Ports.h"
#include "KTape.h"
#include "OptionValues.h"
#include "OsInfo.h"
#include "Prompter.h"
#include "QtPorts.h"
#include "RouteState.h"
#include "SoundSystem.h"
#include "StopTable.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>

namespace {

// The ticket-number labels as the first-start options show them, until the
// options window applies them itself.
void showLabelsByOptions(Form1& form, TicketLabelsPort& labels, Prompter& prompter,
                         const OptionValues& options) {
    const bool visible = options.isChecked(OptId::Check1);
    SeirikenNumSet(labels, prompter, options.number(OptId::Combo2), options.number(OptId::Check2));
    const QColor colour = toQColor(options.colour(OptId::Command5_0)); // backlight OFF
    for (int i = 1; i <= FarePresentation::kCells; ++i) {
        QLabel* l = form.lblSeiriNum(i);
        l->setVisible(visible);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
    }
}

// The settings file and the backlight pictures are not kept yet: quitting
// writes nothing and the backlight buttons leave the panel as it is.
class NoSettingsStore : public SettingsStorePort {
public:
    void SaveSettings() override {}
};
class NoBacklight : public BacklightPort {
public:
    void ApplyBacklight(int) override {}
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString exeBaseName = QFileInfo(QApplication::applicationFilePath()).completeBaseName();
    QApplication::setApplicationName(exeBaseName);
    // Closing the control panel ends the program through its own question.
    QApplication::setQuitOnLastWindowClosed(false);

    // The program-wide state, one of each, handed to whoever needs it.
    StopTable stopTable;
    RouteState routeState;
    OptionValues options;

    Form1 form1;
    Form1Cells fareCells(form1);
    Form1Labels ticketLabels(form1);
    auto* chimei = new ChimeiCtl_DX(form1.ChimeiHost());
    chimei->ReadProperties({{QStringLiteral("BackColor"), RGB(64, 64, 64)},
                            {QStringLiteral("ForeColor"), RGB(255, 192, 128)}});
    chimei->show();
    ChimeiCtlAdapter stopName(*chimei);
    Form1Adapter mainWindow(form1);

    WidgetPrompter prompter(&form1);
    QtEventPump pump;
    QtProgramEnd programEnd;
    NoSettingsStore settingsStore;
    NoBacklight backlight;

    SoundSystem sound;
    SoundAdapter soundPort(sound.snd);

    frmOption optionsDialog;
    DialogOptionsWindow optionsWindow(optionsDialog);

    // The announcements set the control panel's frame, which exists only
    // once the panel does; until then the frame calls go nowhere.
    TapeFrameForwarder tapeFrame;
    KTape tape(options, soundPort, tapeFrame, [&sound] { return sound.makeSpeechEngine(); });
    tape.osInfo = [] { return GetOsInfo(); };
    TapeAdapter tapePort(tape);

    ControlPanel panel(stopTable, routeState, options,
                       {soundPort, stopName, fareCells, mainWindow, tapePort, settingsStore,
                        optionsWindow, backlight, programEnd, pump, prompter});
    frmCtl ctl(panel);
    ctl.exeBaseName = exeBaseName;
    tapeFrame.target = &ctl;
    tape.ownerWindow = &ctl;

    PanelInputsAdapter panelInputs(ctl);
    NoTicketPreview preview;
    FarePresentation presentation(stopTable, routeState, options,
                                  {fareCells, stopName, panelInputs, preview, pump});
    panel.presenter = [&presentation](int stop) { presentation.DispData(stop); };
    form1.setControlPanel(&ctl);

    // The main window's load.
    sound.snd.CloseSndAll();
    ClearFareCells(fareCells);
    showLabelsByOptions(form1, ticketLabels, prompter, options);
    ctl.show();
    ctl.raise();
    ctl.activateWindow();
    form1.move(0, 0);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const QSize outer = ctl.frameGeometry().size();
        ctl.move(s.right() + 1 - outer.width(), s.bottom() + 1 - outer.height());
    }
    form1.applyRoundedShape();
    form1.update();
    form1.show();

    return app.exec();
}
