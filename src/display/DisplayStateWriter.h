#pragma once

#include "display/DisplayState.h"
#include "fare/CtlPorts.h"
#include "fare/Ports.h"

#include <QRect>

#include <functional>

// Who shows a DisplayState and must hear what changed in it: the display
// window. Without one the state is only drawn when asked (DisplayScene).
class DisplayStateView {
public:
    virtual ~DisplayStateView() = default;
    // `area` of the window shows something else now.
    virtual void changed(const QRect& area) = 0;
    // A name was set on the stop-name line: a long one starts its scroll.
    virtual void stopNameSet(StopNameLine::Shown shown) = 0;
};

// The fare display as the logic writes it: the cells, the labels and the
// stop-name line as ports over a DisplayState, and the writes of the options
// and the backlight. The program's window and every tool that draws the
// display without one write it through the same calls, so the same route,
// options and presses give the same state.
class DisplayStateWriter : public FareCellsPort,
                           public FareValuesPort,
                           public TicketLabelsPort,
                           public StopNameCtlPort {
public:
    explicit DisplayStateWriter(DisplayState& state, DisplayStateView* view = nullptr)
        : state_(state), view_(view) {}

    const DisplayState& state() const { return state_; }

    // FareCellsPort and FareValuesPort: cells 1..40, others are not there.
    void ResetDegit(int cell, bool lampTest) override;
    // A text that is a whole number written plainly ("0", "-1") is shown as
    // that number, so that the zero modes apply to it; any other text, a
    // route number with its leading zeros included, stays text.
    void setValue(int cell, const QString& value) override;
    void setNumber(int cell, qint32 value) override;
    void setText(int cell, const QString& text) override;

    // TicketLabelsPort: labels 1..40.
    void setCaption(int label, const QString& caption) override;
    void setLabelOneFace(Face face) override;

    // StopNameCtlPort. A long name starts out of sight at the right; without
    // a window to move it, scrollTo puts it where the scroll would have.
    int TsugiwaMode() const override { return state_.stopName.TsugiwaMode(); }
    void setTsugiwaMode(int mode) override { state_.stopName.setTsugiwaMode(mode); }
    void SetChimei(const QString& text) override;
    void setSpeed(qint16 speed) override { state_.stopName.setSpeed(speed); }
    void setScrollStartWait(qint32 wait) override { state_.stopName.setScrollStartWait(wait); }

    // The stop-name line `ms` after its name was set, as its scroll moves it
    // (a name that fits stays where it is).
    void scrollTo(double ms);
    // A long name with its start at the left edge, as a still picture of the
    // line shows it.
    void holdAtStart();

    // What the options and the backlight write.
    void editCell(int cell, const std::function<void(DegitCell&)>& edit);
    // The stop-name line's properties; a new colour of its ground blanks it.
    void editStopName(const std::function<void(StopNameLine&)>& edit);
    void setLabelsVisible(bool visible);
    void setLabelColour(const QColor& colour);
    void setPicture(const QImage& picture);
    // The built-in panel picture shown and put in every backlight mode's store.
    void showBuiltInPanel();
    // The picture held for backlight mode `mode` (0..2) shown.
    void showPanel(int mode);

private:
    void changed(const QRect& area) {
        if (view_)
            view_->changed(area);
    }
    void changedAll();

    DisplayState& state_;
    DisplayStateView* view_;
};
