// preview_shot OUT.png: the control panel with the ticket preview open on the
// third stop of demo route 1, drawn by the full demo plugin (see CMakeLists.txt).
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
    PlginInfo info;
    if (!p.ticketPlugins().GetPlgInfo(plugin, info))
        return 1;
    p.ticketPanel().SetCompanies(p.ticketPlugins().CorpNames(plugin));
    p.ticketPanel().SetPreviewSize(info.field(2), info.field(3));
    p.options().setNumber(OptId::chkUseSeiriPrev, 1);
    p.options().setText(OptId::txtSeiriPlgDir, plugin);
    frmCtl& ctl = p.controlPanel();
    QTest::mouseClick(ctl.Check4, Qt::LeftButton);
    p.panel().KeypadKey(ControlPanel::kKeyRouteMode);
    p.panel().KeypadKey(1);
    p.panel().RouteSet(1);
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(ctl.Command2[1], Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QTest::qWait(300);
    return ctl.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
