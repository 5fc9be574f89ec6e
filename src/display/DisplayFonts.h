#pragma once

#include <QString>

// The display names its fonts by the names of the faces the real panel uses;
// here they are mapped onto the faces this system has.
namespace DisplayFonts {

inline QString numberLabels() {
    return QStringLiteral("K_NumC2");
}
inline QString spareLabel() {
    return QStringLiteral("ケストレル数字平体");
}
inline QString pGothic() {
    return QStringLiteral("ＭＳ Ｐゴシック");
}
inline QString gothic() {
    return QStringLiteral("ＭＳ ゴシック");
}
inline QString mincho() {
    return QStringLiteral("ＭＳ 明朝");
}

// Installs the substitutions once; later calls do nothing.
void install();

} // namespace DisplayFonts
