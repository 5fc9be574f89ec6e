// Shows the control panel with recording stand-ins: `ctl_show [open] [keypad] [out.png]`.
// "open" opens the ticket preview, "keypad" brings the keypad panel to the front;
// with a file name the window's picture is written there and the program ends.

#include "ctl/frmCtl.h"
#include "support/PanelRig.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PanelRig rig;
    frmCtl window(rig.panel);
    QString out;
    for (const QString& a : app.arguments().mid(1)) {
        if (a == QLatin1String("open"))
            rig.panel.SetPreviewOpen(true);
        else if (a == QLatin1String("keypad"))
            rig.panel.PanelDoubleClick(0);
        else
            out = a;
    }
    rig.prompter.setNextAnswer(Prompter::Answer::Yes);
    window.move(20, 20);
    window.show();
    if (!out.isEmpty())
        QTimer::singleShot(300, [&] {
            window.grab().save(out);
            app.quit();
        });
    return app.exec();
}
