#include "app/CommandLine.h"
#include "app/Program.h"
#include "companion/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    const CommandLine cmd = CommandLine::parse(argc, argv);
    if (cmd.action == CommandLine::Action::Help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    if (cmd.action == CommandLine::Action::Version) {
        std::puts("rid860 " RID_VERSION);
        return 0;
    }

    QApplication app(argc, argv);
    const QString exeBaseName = QFileInfo(QApplication::applicationFilePath()).completeBaseName();
    QApplication::setApplicationName(exeBaseName);
    // Lets a Wayland desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(RID_APP_ID));
    // Closing the control panel ends the program through its own question.
    QApplication::setQuitOnLastWindowClosed(false);

    if (cmd.demo) {
        const QString demo = DemoFolder(QApplication::applicationDirPath());
        if (demo.isEmpty() || !QDir::setCurrent(demo)) {
            std::fprintf(stderr, "rid860: the demo routes are not installed beside %s\n",
                         qPrintable(QApplication::applicationDirPath()));
            return 1;
        }
    }

    Program program(exeBaseName);
    program.start();
    return app.exec();
}
