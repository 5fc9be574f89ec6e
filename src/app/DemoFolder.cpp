/*
 * Recognises the --demo switch by exact match and takes the first candidate folder that holds a
 * route file.
 */
#include "app/DemoFolder.h"

#include <QDir>

#include <cstring>

bool DemoRequested(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--demo") == 0)
            return true;
    }
    return false;
}

QString DemoFolder(const QString& exeDir) {
    const QDir bin(exeDir);
    for (const char* rel : {"../share/rid860/demo", "../data/demo"}) {
        // cleanPath folds the "..": /usr/bin gives /usr/share/rid860/demo.
        const QString dir = QDir::cleanPath(bin.absoluteFilePath(QLatin1String(rel)));
        if (!QDir(dir).entryList({QStringLiteral("*.hy3")}, QDir::Files).isEmpty())
            return dir;
    }
    return {};
}
