#include "app/Program.h"
#include "companion/Prompter.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString exeBaseName = QFileInfo(QApplication::applicationFilePath()).completeBaseName();
    QApplication::setApplicationName(exeBaseName);
    // Closing the control panel ends the program through its own question.
    QApplication::setQuitOnLastWindowClosed(false);

    Program program(exeBaseName);
    program.start();
    return app.exec();
}
