#pragma once

#include <QImage>
#include <QString>

// The pixels in which two pictures differ, said in one line with the first
// of them; empty when they are the same picture.
inline QString imageDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    int n = 0;
    QString first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0)
                first = QStringLiteral(" first at %1,%2").arg(x).arg(y);
    return n == 0 ? QString() : QString::number(n) + QStringLiteral(" pixels differ") + first;
}
