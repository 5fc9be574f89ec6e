/*
 * Computes window positions by rectangle arithmetic alone. The two placing functions take the
 * screen list as an argument, for which screens() gives the live one, and return a point; moving
 * the window is left to the caller.
 */
#include "companion/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace ScreenPlacement {

namespace {

qint64 distanceSquared(const QPoint& p, const QRect& r) {
    const qint64 dx = p.x() < r.left()    ? r.left() - p.x()
                      : p.x() > r.right() ? p.x() - r.right()
                                          : 0;
    const qint64 dy = p.y() < r.top()      ? r.top() - p.y()
                      : p.y() > r.bottom() ? p.y() - r.bottom()
                                           : 0;
    return dx * dx + dy * dy;
}

// Within [lo, hi - length], or lo when the length does not fit.
int clampInto(int v, int lo, int hi, int length) {
    // QRect's right() and bottom() are the last pixel inside, hence the + 1: on a screen from 0 to
    // 1919, a window 400 wide asked for at 3000 lands at 1520. The outer max makes the left or top
    // edge win when the window is too large.
    return std::max(lo, std::min(v, hi + 1 - length));
}

} // namespace

QPoint inReach(const QRect& frame, const QList<QRect>& screens) {
    const QRect reach(frame.topLeft(), QSize(std::min(kReachWidth, frame.width()),
                                             std::min(kReachHeight, frame.height())));
    const QRect* nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect& s : screens) {
        if (s.contains(reach))
            return frame.topLeft();
        // The strict comparison lets the earlier screen in the list win a tie.
        if (const qint64 d = distanceSquared(frame.topLeft(), s); d < best) {
            best = d;
            nearest = &s;
        }
    }
    if (!nearest)
        return frame.topLeft();
    return {clampInto(frame.x(), nearest->left(), nearest->right(), frame.width()),
            clampInto(frame.y(), nearest->top(), nearest->bottom(), frame.height())};
}

QPoint keepRightEdge(const QRect& frame, const QList<QRect>& screens) {
    for (const QRect& s : screens)
        if (s.contains(frame.topLeft())) {
            if (frame.right() <= s.right())
                return frame.topLeft();
            return {std::max(s.left(), s.right() + 1 - frame.width()), frame.y()};
        }
    return frame.topLeft();
}

QList<QRect> screens() {
    QList<QRect> out;
    for (const QScreen* s : QGuiApplication::screens())
        out << s->geometry();
    return out;
}

} // namespace ScreenPlacement
