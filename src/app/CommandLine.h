#pragma once

#include <QString>
#include <QStringList>

// What rid860's command line asks before any window exists. --help and
// --version are answered without a display, so they are read from argv
// before the QApplication that needs one; everything else (Qt's own
// -platform, -style ...) is left to Qt.
struct CommandLine {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    bool demo = false; // start in the demo routes' folder

    static CommandLine parse(int argc, const char* const* argv);
    static const char* usage();
};

// The demo routes' folder for an executable in `exeDir`: the installed
// <prefix>/share/rid860/demo beside <prefix>/bin, else the build tree's
// data/demo beside bin/. Empty when neither holds a fare data file.
QString DemoFolder(const QString& exeDir);
