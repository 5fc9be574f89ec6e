// preview_shot OUT.png: the control panel with the ticket preview open on the
// third stop of demo route 1, drawn by the full demo plugin chosen through the
// options page's logic (see CMakeLists.txt).
#include "app/Program.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 2) {
        std::fprintf(stderr, "usage: preview_shot OUT.png\n");
        return 2;
    }
    QDir::setCurrent(QStringLiteral(RID_DEMO_BUILD));
    Program p(QStringLiteral("rid860"));
    p.start();
    QCoreApplication::processEvents();
    const QString plugin = QStringLiteral(RID_DEMO_BUILD "/full.4SP");
    // As the options page's preview switch and plugin chooser set them.
    OptionsLogic& page = p.optionsLogic();
    page.set(OptId::chkUseSeiriPrev, 1);
    if (page.SetPlgin(plugin) == 0)
        return 1;
    page.setText(OptId::txtSeiriPlgDir, plugin);
    frmCtl& ctl = p.controlPanel();
    QTest::mouseClick(ctl.Check4, Qt::LeftButton);
    p.panel().KeypadKey(ControlPanel::kKeyRouteMode);
    p.panel().KeypadKey(1);
    p.panel().RouteSet(1);
    if (!QTest::qWaitFor([&] { return !p.panel().Busy(); }, 20000)) // the lamp test
        return 1;
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(ctl.Command2[1], Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QTest::qWait(300);
    return ctl.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
