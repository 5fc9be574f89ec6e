/*
 * Registers IPA faces with Qt as the fonts to use when a requested one is not installed; a
 * function-local static's initialiser limits this to the first call.
 */
#include "companion/DisplayFonts.h"

#include <QFont>

void DisplayFonts::install() {
    static const bool done = [] {
        QFont::insertSubstitution(numberLabels(), QStringLiteral("IPAGothic"));
        QFont::insertSubstitution(spareLabel(), QStringLiteral("IPAGothic"));
        QFont::insertSubstitution(pGothic(), QStringLiteral("IPAPGothic"));
        QFont::insertSubstitution(gothic(), QStringLiteral("IPAGothic"));
        QFont::insertSubstitution(mincho(), QStringLiteral("IPAMincho"));
        return true;
    }();
    (void)done;
}
