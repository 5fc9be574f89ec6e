#pragma once

#include "companion/FareCells.h"

// Where the main window's controls stand, in pixels.
namespace Form1Layout {

constexpr int kClientWidth = 624;
constexpr int kClientHeight = 341;

constexpr int kColumns = 10;
constexpr int kRows = 4;
static_assert(kColumns * kRows == kFareCells, "the cells stand in rows of ten");
constexpr int kCellX[kColumns] = {40, 97, 153, 210, 267, 323, 380, 437, 493, 550};
constexpr int kCellY[kRows] = {124, 165, 207, 248};
constexpr int kLabelY[kRows] = {109, 150, 192, 233};
constexpr int kCellWidth = 52, kCellHeight = 20;
constexpr int kLabelWidth = 52, kLabelHeight = 16;

// Cell n (1..40): row (n − 1) div 10, column (n − 1) mod 10.
constexpr int cellX(int n) {
    return kCellX[(n - 1) % kColumns];
}
constexpr int cellY(int n) {
    return kCellY[(n - 1) / kColumns];
}
// The labels of the last row stand one pixel left of their cells.
constexpr int labelX(int n) {
    return cellX(n) - ((n - 1) / kColumns == 3 ? 1 : 0);
}
constexpr int labelY(int n) {
    return kLabelY[(n - 1) / kColumns];
}

// The stop-name line, sized by its own element (Chimei::FrameWidth × FrameHeight).
constexpr int kChimeiX = 140, kChimeiY = 26;

} // namespace Form1Layout
