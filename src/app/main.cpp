#include "app/CommandLine.h"
#include "app/DemoFolder.h"
#include "app/FontWarmUp.h"
#include "app/Program.h"
#include "dialogs/QtJapanese.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <optional>

int main(int argc, char** argv) {
    if (const auto status = runCommandLine(argc, argv))
        return *status;
    std::optional<PlatformStartGuard> startGuard(std::in_place);
    QApplication app(argc, argv);
    startGuard.reset();
    // The windows are built meanwhile, which draws no text. A message box
    // shown before the first paint would have Qt set fontconfig up beside
    // it, which fontconfig allows; only the work is done twice.
    FontWarmUp fonts;
    QtJapanese::install(app);
    const QString exeBaseName = QFileInfo(QApplication::applicationFilePath()).completeBaseName();
    QApplication::setApplicationName(exeBaseName);
    // Lets a Wayland desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(RID_APP_ID));
    // Closing the control panel ends the program through its own question.
    QApplication::setQuitOnLastWindowClosed(false);

    // The demo keeps settings of its own, so that a demo run neither starts on
    // the user's data folders nor saves the demo's over them.
    QString settingsName = exeBaseName;
    if (DemoRequested(argc, argv)) {
        const QString demo = DemoFolder(QApplication::applicationDirPath());
        if (demo.isEmpty() || !QDir::setCurrent(demo)) {
            std::fprintf(stderr, "rid860: the demo routes are not installed beside %s\n",
                         qPrintable(QApplication::applicationDirPath()));
            return 1;
        }
        settingsName += QStringLiteral("-demo");
    }

    Program program(exeBaseName, settingsFiles(QApplication::applicationDirPath(), settingsName));
    program.start();
    fonts.finish();
    return app.exec();
}
