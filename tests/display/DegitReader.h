#pragma once

#include "display/DegitCell.h"
#include "display/K_Degit.h"

#include <QImage>
#include <QMap>

// Reads back what a digit element shows, position by position, by comparing
// each position of its picture with one-position references drawn by an
// element of the same face, size and colours. A position that matches no
// reference reads as '?'.
inline QString readDigits(const QImage& picture, const DegitCell& like) {
    DegitCell ref;
    ref.setBackColor(like.BackColor());
    ref.setBaseForeColor(like.BaseForeColor());
    ref.setDegitForeColor(like.DegitForeColor());
    ref.setDegitStyle(like.DegitStyle());
    ref.setDegitSize(like.DegitSize());
    ref.setKeta(1);
    QMap<QChar, QImage> refs;
    for (QChar c : QStringLiteral("0123456789- ")) {
        ref.setValue(QString(c));
        refs.insert(c, ref.surface().convertToFormat(QImage::Format_RGB32));
    }
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const int pitch = ref.size().width();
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

// A cell of the display, by the picture it holds.
inline QString readDigits(const DegitCell& shown) {
    return readDigits(shown.surface(), shown);
}

// The element as its window paints it.
inline QString readDigits(const K_Degit& shown) {
    return readDigits(const_cast<K_Degit&>(shown).grab().toImage(), shown.cell());
}
