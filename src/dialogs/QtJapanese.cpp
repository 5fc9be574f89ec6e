#include "dialogs/QtJapanese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtJapanese {

QStringList searchPath() {
    // Qt's own folder first; Debian's qt6-translations-l10n puts the files
    // there, the second entry covers a Qt built elsewhere.
    QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                        QStringLiteral("/usr/share/qt6/translations")};
    folders.removeDuplicates();
    return folders;
}

bool install(QCoreApplication& app, const QStringList& folders) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    for (const QString& folder : folders) {
        auto* t = new QTranslator(&app);
        if (t->load(QStringLiteral("qtbase_ja"), folder) && app.installTranslator(t))
            return true;
        delete t;
    }
    return false;
}

} // namespace QtJapanese
