#pragma once

#include "display/K_Degit.h"

#include <QImage>
#include <QMap>

// Reads back what a digit element shows, position by position, by comparing
// each position of its grab() with one-position references drawn by an
// element of the same face, size and colours. A position that matches no
// reference reads as '?'.
inline QString readDigits(const K_Degit& shown) {
    K_Degit ref;
    ref.setBackColor(shown.BackColor());
    ref.setBaseForeColor(shown.BaseForeColor());
    ref.setDegitForeColor(shown.DegitForeColor());
    ref.setDegitStyle(shown.DegitStyle());
    ref.setDegitSize(shown.DegitSize());
    ref.setKeta(1);
    QMap<QChar, QImage> refs;
    for (QChar c : QStringLiteral("0123456789- ")) {
        ref.setValue(QString(c));
        refs.insert(c, ref.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
    const QImage img =
        const_cast<K_Degit&>(shown).grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int pitch = ref.width();
    QString out;
    for (int x = 0; x + pitch <= img.width(); x += pitch) {
        const QImage block = img.copy(x, 0, pitch, img.height());
        QChar found = QLatin1Char('?');
        for (auto it = refs.cbegin(); it != refs.cend(); ++it)
            if (it.value() == block)
                found = it.key();
        out += found;
    }
    return out;
}
