#pragma once

#include "settings/OptionsLogic.h"

#include <QDialog>

#include <array>

class OptionControl;
class OptionsDigitsPage;
class OptionsPage;
class QAbstractButton;

// "オプション": six pages over the option values of an OptionsLogic, one
// class each (options/Options*Page.h). Every option's control is a typed
// control of its kind that carries the option's control name as its object
// name and shows its value itself; the reactions are the logic's, the window
// only forwards clicks and shows what the logic holds. It is left only
// through OK: Enter, Escape and a close request do nothing.
class frmOption : public QDialog {
    Q_OBJECT
public:
    explicit frmOption(OptionsLogic& logic, QWidget* parent = nullptr);

    OptionsLogic& logic() { return logic_; }

    // A control by its name ("Combo4(3)", "Frame1(2)", "Command4").
    QWidget* control(const QString& name) const;

    // The place of the preview digit K_Degit1 (a digit element is the
    // display's; the program puts one in here, and shows it in the colours
    // of previewColoursShown).
    QWidget* previewHost() const;

    // Every widget shows the logic's present state.
    void refreshAll();

    void reject() override {}

signals:
    // OK, before the window hides (SetProp).
    void okPressed();
    // The three digit colours the preview digit is to show: background,
    // unlit, lit; at every showing of the window's state.
    void previewColoursShown(const std::array<ColorRef, 3>& colours);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void build();
    OptionsPage* makePage(int i);
    void refreshState();

    OptionsLogic& logic_;
    std::array<OptionControl*, kOptionCount> bound_{};
    std::array<QAbstractButton*, 6> Option1_{};
    std::array<OptionsPage*, 6> pages_{};
    OptionsDigitsPage* digits_ = nullptr;
};
