/*
 * Fills the display's opening state, with property bags for the cells and the stop-name line and
 * one built-in picture for the window and all backlight stores.
 */
#include "display/DisplayState.h"

#include "companion/TextB.h"
#include "display/Form1Layout.h"
#include "display/PanelPictureBuiltIn.h"

#include <QGuiApplication>
#include <QPalette>

DisplayState::DisplayState() {
    for (int n = 1; n <= kFareCells; ++n) {
        cell(n).readProperties({{QStringLiteral("DegitStyle"), 1}});
        // Numbering restarts in each row: label kColumns gets kColumns, the next one 1.
        labels.captions[static_cast<size_t>(n - 1)] =
            ToFullWidthDigits(QString::number((n - 1) % Form1Layout::kColumns + 1));
    }
    stopName.ReadProperties({{QStringLiteral("BackColor"), RGB(64, 64, 64)},
                             {QStringLiteral("ForeColor"), RGB(255, 192, 128)}});
    picture = PanelPicture::builtIn();
    panels.fill(picture);
    bareColour = QGuiApplication::palette().color(QPalette::Window);
}
