#pragma once

// A configuration folder of the test binary's own, for its whole run. Qt's
// file dialog keeps its state in the user's configuration folder
// (QtProject.conf), the program its settings, the sound server's client a
// link of its own: none of that may land in the developer's ~/.config. The
// programs the tests start inherit the folder. A test that needs another
// folder, or none, sets or unsets XDG_CONFIG_HOME itself and puts it back.

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

class OwnConfigFolder {
public:
    OwnConfigFolder() {
        if (dir_.isValid())
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path()));
        else
            std::fprintf(stderr, "no configuration folder of the tests' own: %s\n",
                         qPrintable(dir_.errorString()));
    }
    bool made() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};
