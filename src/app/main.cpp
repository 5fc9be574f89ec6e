#include "app/CommandLine.h"
#include "app/Program.h"
#include "dialogs/QtJapanese.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv) {
    if (const auto status = runCommandLine(argc, argv))
        return *status;
    QApplication app(argc, argv);
    QtJapanese::install(app);
    const QString exeBaseName = QFileInfo(QApplication::applicationFilePath()).completeBaseName();
    QApplication::setApplicationName(exeBaseName);
    // Closing the control panel ends the program through its own question.
    QApplication::setQuitOnLastWindowClosed(false);

    Program program(exeBaseName, settingsFilePath(QApplication::applicationDirPath(), exeBaseName));
    program.start();
    return app.exec();
}
