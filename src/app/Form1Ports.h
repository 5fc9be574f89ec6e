#pragma once

#include "fare/Ports.h"

class Form1;

// The main window's fare cells as the route operations and the fare
// presentation see them.
class Form1Cells : public FareCellsPort, public FareValuesPort {
public:
    explicit Form1Cells(Form1& form) : form_(form) {}

    void ResetDegit(int cell, bool lampTest) override;
    // A text that is a whole number written plainly ("0", "-1") is shown as
    // that number, so that the zero modes apply to it; any other text, a
    // route number with its leading zeros included, stays text.
    void setValue(int cell, const QString& value) override;
    void setNumber(int cell, qint32 value) override;
    void setText(int cell, const QString& text) override;

private:
    Form1& form_;
};

// The ticket-number labels of the main window.
class Form1Labels : public TicketLabelsPort {
public:
    explicit Form1Labels(Form1& form) : form_(form) {}

    void setCaption(int label, const QString& caption) override;
    void setLabelOneFace(Face face) override;

private:
    Form1& form_;
};
