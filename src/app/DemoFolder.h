#pragma once

#include <QString>

// `rid860 --demo` starts in the folder of the demo routes that come with the
// program, where the first-start options (no folders set) find them.

// Whether the command line holds --demo (before a "--"); Qt's own options
// around it do not matter.
bool DemoRequested(int argc, const char* const* argv);

// The demo routes' folder for an executable in `exeDir`: the installed
// <prefix>/share/rid860/demo beside <prefix>/bin, else the build tree's
// data/demo beside bin/. Empty when neither holds a fare data file.
QString DemoFolder(const QString& exeDir);
