#pragma once

#include <QImage>

namespace PanelPicture {

// The picture as the display starts with it: PanelPicture::draw() as the
// build drew it, kept in the display's resources, or drawn now should that
// be missing.
QImage builtIn();

} // namespace PanelPicture
