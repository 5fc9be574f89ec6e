#include "FarePresentation.h"
#include "Form1.h"
#include "Form1Ports.h"
#include "OptionValues.h"
#include "Prompter.h"
#include "RouteState.h"
#include "StopTable.h"

#include <QApplication>

namespace {

// The ticket-number labels as the first-start options show them. The options
// window's apply step takes this over once it is part of the start-up.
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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rid860"));
    QApplication::setApplicationDisplayName(Prompter::appTitle());

    // The program-wide state, one of each, handed to whoever needs it.
    StopTable stopTable;
    RouteState routeState;
    OptionValues options;

    Form1 form1;
    Form1Cells fareCells(form1);
    Form1Labels ticketLabels(form1);
    WidgetPrompter prompter(&form1);

    // The main window's load. The sound channels are closed first and the
    // control panel and the settings file join later, each at its own step.
    ClearFareCells(fareCells);
    showLabelsByOptions(form1, ticketLabels, prompter, options);
    form1.move(0, 0);
    form1.applyRoundedShape();
    form1.update();
    form1.show();

    (void)stopTable;
    (void)routeState;
    return app.exec();
}
