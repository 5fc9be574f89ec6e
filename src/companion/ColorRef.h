#pragma once

#include <QColor>
#include <QtGlobal>

// Colours travel through options and files as 0x00BBGGRR (red in the low byte).
using ColorRef = quint32;

constexpr ColorRef RGB(int r, int g, int b) {
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

inline QColor toQColor(ColorRef c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline ColorRef fromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}
