#include "app/Program.h"

#include "companion/OsInfo.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

ChimeiCtl_DX* makeStopName(Form1& form) {
    auto* chimei = new ChimeiCtl_DX(form.ChimeiHost());
    chimei->ReadProperties({{QStringLiteral("BackColor"), RGB(64, 64, 64)},
                            {QStringLiteral("ForeColor"), RGB(255, 192, 128)}});
    chimei->show();
    return chimei;
}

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

} // namespace

Program::Program(const QString& exeBaseName)
    : speechEngine_(std::async(std::launch::async, [this] { return sound_.makeSpeechEngine(); })),
      chimei_(makeStopName(form1_)), stopNamePort_(*chimei_),
      tape_(options_, soundPort_, [this] { return takeSpeechEngine(); }),
      panel_(stopTable_, routeState_, options_,
             {soundPort_, stopNamePort_, fareCells_, mainWindowPort_, tapePort_, settingsStore_,
              optionsWindow_, backlight_, programEnd_, pump_, prompter_, clock_}),
      presentation_(stopTable_, routeState_, options_,
                    {fareCells_, stopNamePort_, panelInputs_, preview_, pump_, clock_}) {
    tape_.osInfo = [] { return GetOsInfo(); };
    ctl_.exeBaseName = exeBaseName;
    panel_.presenter = [this](int stop) { presentation_.DispData(stop); };
    form1_.setControlPanel(&ctl_);
    prompter_.setDefaultOwner(&ctl_);
    // A close request on the display asks the panel's quit question; the
    // panel's close is the one way the program ends.
    form1_.closeRequested = [this] { ctl_.close(); };
}

std::unique_ptr<SpeechEngine> Program::takeSpeechEngine() {
    // The one made in advance serves the first start; any later one is made
    // on the spot.
    if (speechEngine_.valid())
        return speechEngine_.get();
    return sound_.makeSpeechEngine();
}

void Program::start() {
    sound_.snd.CloseSndAll();
    ClearFareCells(fareCells_);
    showLabelsByOptions(form1_, ticketLabels_, prompter_, options_);
    ctl_.show();
    ctl_.raise();
    ctl_.activateWindow();
    form1_.move(0, 0);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const QSize outer = ctl_.frameGeometry().size();
        ctl_.move(s.right() + 1 - outer.width(), s.bottom() + 1 - outer.height());
    }
    form1_.applyRoundedShape();
    form1_.update();
    form1_.show();
}
