/*
 * Turns option and settings writes into edits of the display state. The writer runs each edit at
 * once and then reports the changed area, so the lambdas may capture their arguments by reference.
 * Only cellFormat reads the state directly.
 */
#include "display/DisplayOptionTargets.h"

void DisplayOptionTargets::setCellColours(int cell, ColorRef back, ColorRef base, ColorRef lit) {
    display_.editCell(cell, [&](DegitCell& d) {
        d.setBackColor(back);
        d.setBaseForeColor(base);
        d.setDegitForeColor(lit);
    });
}

// The number must be 1 to kFareCells: the array access throws outside that range, while the writes
// skip such a cell. The result is filled by position, in DegitCellInfo's field order.
DegitCellInfo DisplayOptionTargets::cellFormat(int cell) const {
    const DegitCell& d = display_.state().cell(cell);
    return {d.Shift(), d.ZeroMode(), d.FillZero()};
}

void DisplayOptionTargets::setCellFormat(int cell, const DegitCellInfo& f) {
    display_.editCell(cell, [&](DegitCell& d) {
        d.setZeroMode(f.ZeroMode);
        d.setShift(f.Shift);
        d.setFillZero(f.FillZero);
    });
}

void DisplayOptionTargets::blankCell(int cell) {
    // The space is stored as text and has no segments to light.
    display_.setText(cell, QStringLiteral(" "));
}

void DisplayOptionTargets::setStopNameBackColor(ColorRef c) {
    display_.editStopName([&](StopNameLine& l) { l.setBackColor(c); });
}

void DisplayOptionTargets::setStopNameForeColor(ColorRef c) {
    display_.editStopName([&](StopNameLine& l) { l.setForeColor(c); });
}

void DisplayOptionTargets::setStopNameFontMode(int mode) {
    // The mode must fit in 16 bits, or the cast changes it.
    display_.editStopName([&](StopNameLine& l) { l.setFontMode(static_cast<qint16>(mode)); });
}

void DisplayOptionTargets::setStopNameFontBold(bool bold) {
    display_.editStopName([&](StopNameLine& l) { l.setFontBold(bold); });
}

void DisplayOptionTargets::setTsugiwaMode(int mode) {
    display_.editStopName([&](StopNameLine& l) { l.setTsugiwaMode(mode); });
}

void DisplayOptionTargets::setTsugiwaColor(ColorRef c) {
    display_.editStopName([&](StopNameLine& l) { l.setTsugiwaColor(c); });
}

void DisplayOptionTargets::setTsugiwaFontMode(int mode) {
    display_.editStopName(
        [&](StopNameLine& l) { l.setTsugiwaFontMode(static_cast<qint16>(mode)); });
}

void DisplayOptionTargets::setTsugiwaBold(bool bold) {
    display_.editStopName([&](StopNameLine& l) { l.setTsugiwaBold(bold); });
}
