#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window may stand so that the user can reach it. A place restored
// from a settings file written at another screen size or scale can lie off
// every screen, and a window that grows to the right can pass the screen's
// edge; both are brought back, and any place already in reach is kept as it
// is, to the pixel.
namespace ScreenPlacement {

// The part of a window that must lie on a screen for the window to count as
// in reach: its top-left corner, where the caption can be taken.
inline constexpr int kReachWidth = 100;
inline constexpr int kReachHeight = 30;

// The top-left of `frame` (the window with its frame) unchanged when its
// top-left kReachWidth × kReachHeight lies on one of `screens`; otherwise
// the nearest place on the nearest screen where the whole frame fits (or its
// top-left, when the frame is larger than that screen).
QPoint inReach(const QRect& frame, const QList<QRect>& screens);

// The top-left of `frame` moved left just enough for its right edge to stay
// on the screen that holds its top-left corner (never past that screen's
// left edge); unchanged when it fits or stands on no screen.
QPoint keepRightEdge(const QRect& frame, const QList<QRect>& screens);

// The geometry of every screen the application has now.
QList<QRect> screens();

} // namespace ScreenPlacement
