#pragma once

#include <QImage>

// The panel picture the display starts with, drawn by the program: 624 × 342
// in shades of grey, with the stop-name box, the fare grid and its texts.
namespace PanelPicture {

constexpr int kWidth = 624;
constexpr int kHeight = 342;

// Grid lines of the fare cells' columns and rows.
constexpr int kColumnLines[] = {37, 94, 151, 208, 264, 321, 377, 434, 490, 547, 604};
constexpr int kRowLines[] = {105, 146, 188, 229, 271};

// The picture drawn with the installed faces. The display starts with the
// one drawn when the program was built (PanelPictureBuiltIn.h).
QImage draw();

// The window icon: one lit digit on the display's ground.
QImage icon();

} // namespace PanelPicture
