#pragma once

// Puts back the application's language when a test ends: the translators the
// test installed and the default locale. Installing Qt's Japanese texts
// changes both for the whole process, so a test that does it would otherwise
// hand Japanese buttons to every test that runs after it in the same binary.

#include <QCoreApplication>
#include <QList>
#include <QLocale>
#include <QTranslator>

class LanguageGuard {
public:
    LanguageGuard() : locale_(QLocale()), translators_(ownTranslators()) {}
    ~LanguageGuard() {
        for (QTranslator* t : ownTranslators())
            if (!translators_.contains(t)) {
                QCoreApplication::removeTranslator(t);
                delete t;
            }
        QLocale::setDefault(locale_);
    }
    LanguageGuard(const LanguageGuard&) = delete;
    LanguageGuard& operator=(const LanguageGuard&) = delete;

private:
    static QList<QTranslator*> ownTranslators() {
        return QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly);
    }

    QLocale locale_;
    QList<QTranslator*> translators_;
};
