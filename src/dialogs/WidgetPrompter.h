#pragma once

#include "companion/Prompter.h"

class QWidget;

// Shows real message boxes (QMessageBox); needs a QApplication. A box opens
// over the window the user acted in: the active window of the program when
// there is one, else `defaultOwner` (the control panel, where nearly every
// action starts).
class WidgetPrompter : public Prompter {
public:
    explicit WidgetPrompter(QWidget* defaultOwner = nullptr) : defaultOwner_(defaultOwner) {}
    void setDefaultOwner(QWidget* owner) { defaultOwner_ = owner; }
    Answer ask(const QString& title, const QString& text, Buttons buttons, Icon icon) override;

    // The owner a box asked now would get.
    QWidget* owner() const;

private:
    QWidget* defaultOwner_;
};
