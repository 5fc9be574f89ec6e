#pragma once

#include "backlight/Backlight.h"
#include "display/DisplayStateWriter.h"
#include "settings/OptionPorts.h"

// What the options and the settings file change on the display, written into
// its state. The rest of OptionTargetsPort belongs to whoever holds the
// display: the label captions' rule and its messages, the clock digits and
// the control panel's backlight buttons.
class DisplayOptionTargets : public OptionTargetsPort {
public:
    explicit DisplayOptionTargets(DisplayStateWriter& display) : display_(display) {}

    void setLabelsVisible(bool visible) override { display_.setLabelsVisible(visible); }
    void setLabelColour(ColorRef colour) override { display_.setLabelColour(toQColor(colour)); }
    void setCellColours(int cell, ColorRef back, ColorRef base, ColorRef lit) override;
    DegitCellInfo cellFormat(int cell) const override;
    void setCellFormat(int cell, const DegitCellInfo& f) override;
    void blankCell(int cell) override;
    void setStopNameBackColor(ColorRef c) override;
    void setStopNameForeColor(ColorRef c) override;
    void setStopNameFontMode(int mode) override;
    void setStopNameFontBold(bool bold) override;
    void setTsugiwaMode(int mode) override;
    void setTsugiwaColor(ColorRef c) override;
    void setTsugiwaFontMode(int mode) override;
    void setTsugiwaBold(bool bold) override;
    void showBuiltInPanel() override { display_.showBuiltInPanel(); }

protected:
    DisplayStateWriter& display_;
};

// The display's face as the backlight sets it: the picture of a mode's store
// or a user's panel, and the labels' colour.
class DisplayPanelView : public PanelPictureView {
public:
    explicit DisplayPanelView(DisplayStateWriter& display) : display_(display) {}
    void showBuiltIn(int mode) override { display_.showPanel(mode); }
    void showPicture(const QImage& picture) override { display_.setPicture(picture); }
    void setLabelColour(ColorRef colour) override { display_.setLabelColour(toQColor(colour)); }

private:
    DisplayStateWriter& display_;
};
