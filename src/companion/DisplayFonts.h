#pragma once

#include <QString>

// The windows name their fonts by the Windows desktop's faces and those of
// the display's own fonts; here they are mapped onto the IPA faces, in one
// place for every window.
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
