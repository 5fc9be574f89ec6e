#pragma once

#include "settings/OptionsLogic.h"

#include <QDialog>

#include <array>
#include <functional>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// "オプション": six pages over the option values of an OptionsLogic. Every
// option widget carries the option's control name as its object name and is
// bound once by the option's kind; the reactions are the logic's, the window
// only forwards clicks and shows what the logic holds. It is left only
// through OK: Enter, Escape and a close request do nothing.
class frmOption : public QDialog {
    Q_OBJECT
public:
    explicit frmOption(OptionsLogic& logic, QWidget* parent = nullptr);

    // Run by OK before the window hides (SetProp).
    std::function<void()> onOk;

    OptionsLogic& logic() { return logic_; }

    // A control by its name ("Combo4(3)", "Frame1(2)", "Command4").
    QWidget* control(const QString& name) const;

    // The place of the preview digit K_Degit1 (a digit element is the
    // display's; the program puts one in here) and how it takes the three
    // digit colours: background, unlit, lit.
    QWidget* previewHost() const { return previewHost_; }
    std::function<void(const std::array<ColorRef, 3>&)> previewColours;

    // Every widget shows the logic's present state.
    void refreshAll();

    void reject() override {}

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void build();
    void bindOptions();
    void refreshValue(OptId id);
    void refreshState();

    OptionsLogic& logic_;
    std::array<QWidget*, kOptionCount> bound_{};
    std::array<QAbstractButton*, 6> Option1_{};
    std::array<QGroupBox*, 6> Frame1_{};
    std::array<QAbstractButton*, 2> Option5_{};
    std::array<QGroupBox*, 2> Frame2_{};
    std::array<QGroupBox*, 3> Frame6_{};
    QGroupBox* Frame3_ = nullptr;
    QGroupBox* Frame10_ = nullptr;
    QGroupBox* Frame7_ = nullptr;
    QWidget* previewHost_ = nullptr;
    QListWidget* List1_ = nullptr;
    QPlainTextEdit* txtPlginComment_ = nullptr;
};
