#pragma once

#include "companion/FareCells.h"
#include "display/DegitCell.h"
#include "display/StopNameLine.h"
#include "fare/Ports.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <array>

// The ticket-number labels lblSeiriNum(1)..(40) over the fare cells.
struct TicketLabels {
    std::array<QString, kFareCells> captions; // label n at n - 1
    bool visible = false;
    QColor colour = Qt::white;
    // Label 1 carries words in some label modes, in a face of their own.
    TicketLabelsPort::Face labelOneFace = TicketLabelsPort::Face::Number;

    const QString& caption(int label) const { return captions.at(static_cast<size_t>(label - 1)); }
};

// Everything the fare display window shows, as plain values: what each fare
// cell shows, the labels, the stop-name line with its text surface and where
// the surface stands, and the panel picture of the backlight mode. The
// window paints it, the tools draw it without a window (DisplayScene), and
// the fare logic writes it through the ports (DisplayStateWriter).
struct DisplayState {
    // The window as it opens: the cells in the panel's digit face showing
    // their background, the labels numbering the columns and hidden, the
    // stop-name line dark, the built-in panel picture in every backlight
    // mode's store.
    DisplayState();

    std::array<DegitCell, kFareCells> cells; // Degit(n) at n - 1
    TicketLabels labels;
    StopNameLine stopName;
    // The window's face: the picture of the backlight mode, unscaled from
    // the top left, and the colour where a smaller picture leaves the window
    // bare.
    QImage picture;
    QColor bareColour;
    // The pictures the backlight shows for OFF, ON1 and ON2 (imgRes).
    std::array<QImage, 3> panels;

    DegitCell& cell(int n) { return cells.at(static_cast<size_t>(n - 1)); }
    const DegitCell& cell(int n) const { return cells.at(static_cast<size_t>(n - 1)); }
};
