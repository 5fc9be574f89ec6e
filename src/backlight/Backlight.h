#pragma once

#include "companion/ColorRef.h"
#include "companion/Prompter.h"
#include "fare/CtlPorts.h"
#include "settings/OptionValues.h"

#include <QImage>
#include <QObject>
#include <QString>

// The main window as the backlight sets it: its background picture and the
// text colour of the 40 ticket-number labels.
class PanelPictureView {
public:
    virtual ~PanelPictureView() = default;
    // Shows the picture held in imgRes(mode).
    virtual void showBuiltIn(int mode) = 0;
    // Shows `picture` unscaled from the client area's top left.
    virtual void showPicture(const QImage& picture) = 0;
    virtual void setLabelColour(ColorRef colour) = 0;
};

// True when nothing at all is at `path` (an empty path, a name that does
// not exist, a link to nothing): the one case the user panel passes over in
// silence. A folder or a loop of links is something, and is told.
bool NothingAt(const QString& path);

// The failure message's text for `code`, as the backlight shows it.
QString backlightFailureText(int code);

// Option4_Click, the backlight buttons' reaction: for the mode, the picture
// (built in, or the user panel read anew from its file at every call) and the
// label colour, from the option values.
class Backlight : public BacklightPort {
public:
    Backlight(const OptionValues& options, PanelPictureView& view, Prompter& prompter)
        : options_(options), view_(view), prompter_(prompter) {}

    void Option4_Click(int mode) override;

private:
    const OptionValues& options_;
    PanelPictureView& view_;
    Prompter& prompter_;
    // Loading the settings applies the backlight twice in one go; a broken
    // picture is told once for the same unchanged file until control returns
    // to the event loop, so every later click tells it again.
    QString told_;
    QObject turn_;
};
