#pragma once

#include "companion/Prompter.h"

class QWidget;

// Shows real message boxes (QMessageBox); needs a QApplication.
class WidgetPrompter : public Prompter {
public:
    explicit WidgetPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    Answer ask(const QString& title, const QString& text, Buttons buttons, Icon icon) override;

private:
    QWidget* parent_;
};
