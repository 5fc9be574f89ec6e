#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--") == 0)
            break;
        if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0)
            return {Action::Help, false};
        if (std::strcmp(a, "-v") == 0 || std::strcmp(a, "--version") == 0)
            return {Action::Version, false};
        if (std::strcmp(a, "--demo") == 0)
            c.demo = true;
    }
    return c;
}

const char* CommandLine::usage() {
    return "Usage: rid860 [--demo] [Qt options]\n"
           "Simulates a route bus's fare display and the driver's control panel.\n"
           "\n"
           "  --demo         start in the folder of the demo routes that come with it\n"
           "  -h, --help     show this help\n"
           "  -v, --version  show the version number\n"
           "\n"
           "Routes are read from the folders the options name, the current folder when\n"
           "none is set. See rid860(1) for the keys of the control panel.\n";
}

QString DemoFolder(const QString& exeDir) {
    const QDir bin(exeDir);
    for (const char* rel : {"../share/rid860/demo", "../data/demo"}) {
        const QString dir = QDir::cleanPath(bin.absoluteFilePath(QLatin1String(rel)));
        if (!QDir(dir).entryList({QStringLiteral("*.hy3")}, QDir::Files).isEmpty())
            return dir;
    }
    return {};
}
