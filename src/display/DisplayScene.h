#pragma once

#include "display/DisplayState.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

class QPainter;

// The fare display window's whole content drawn from a DisplayState, onto
// any painter or into a picture, with no window, event loop or sound: the
// panel picture, the labels, the fare cells and the stop-name line, each as
// the window shows it, pixel for pixel.
class DisplayScene {
public:
    static constexpr QSize kSize{624, 341};

    enum Part { Face = 1, StopName = 2, Everything = Face | StopName };

    // The labels' face: the number face, or label 1's words in their own.
    static QFont labelFont(TicketLabelsPort::Face face);

    // Where the window's parts stand.
    static QRect cellRect(const DisplayState& state, int cell);
    static QRect labelRect(int label);
    static QRect stopNameRect();
    // The fare cell at `point`, 0 for none.
    static int cellAt(const DisplayState& state, QPoint point);
    // Whether a press at `point` falls on one of the display's elements (a
    // cell, a label that shows, the stop-name line) rather than its face.
    static bool elementAt(const DisplayState& state, QPoint point);

    // Draws `region` of the window, in the window's coordinates, with the
    // painter's origin at the window's top left. `parts` leaves out the
    // stop-name line where a window of its own shows it.
    static void paint(QPainter& p, const DisplayState& state, const QRegion& region,
                      int parts = Everything);
    // The whole window as a picture `scale` times its size, each pixel of
    // the window an exact square of scale × scale pixels (1..8).
    static QImage image(const DisplayState& state, int scale = 1);
    // Into `target` (at least scale × kSize) with the window's top left at `at`.
    static void drawInto(QImage& target, QPoint at, const DisplayState& state, int scale = 1);
};
