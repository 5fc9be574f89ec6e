#pragma once

#include "companion/ColorRef.h"
#include "companion/Prompter.h"
#include "fare/CtlPorts.h"
#include "settings/OptionValues.h"

#include <QImage>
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

// True when something other than a folder exists at `path`; an empty path
// names nothing.
bool FileExists(const QString& path);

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
};
