#pragma once

#include "options/Captions.h"
#include "settings/OptionsLogic.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The options window's typed controls: each is bound to one option of an
// OptionsLogic, hands the user's change to the logic and shows the option's
// value again whenever the logic says it changed. The controls are built
// with their items, so that filling a list is no change of the option.

// What every bound control answers: its option, and showing its value.
class OptionControl {
public:
    explicit OptionControl(OptId id) : id_(id) {}
    virtual ~OptionControl() = default;
    OptId option() const { return id_; }
    virtual void refresh() = 0;

private:
    OptId id_;
};

// A Check option: 1 checked, 0 clear.
class OptionCheck : public CaptionCheck, public OptionControl {
public:
    OptionCheck(OptionsLogic& logic, OptId id, const QString& text, QWidget* parent);
    void refresh() override;

private:
    OptionsLogic& logic_;
};

// One member of a radio group. The logic keeps the groups: a settings file
// may leave a pair with no member selected, which Qt's own exclusivity
// cannot show, so the button shows its own value and follows every change in
// its group.
class OptionChoice : public CaptionRadio, public OptionControl {
public:
    OptionChoice(OptionsLogic& logic, OptId id, const QString& text, QWidget* parent);
    void refresh() override;

private:
    OptionsLogic& logic_;
};

// A ListPos option: the list's current item, -1 for none.
class OptionList : public QComboBox, public OptionControl {
public:
    OptionList(OptionsLogic& logic, OptId id, const QStringList& items, QWidget* parent);
    void refresh() override;

private:
    OptionsLogic& logic_;
};

// A Text option the user types.
class OptionEdit : public QLineEdit, public OptionControl {
public:
    OptionEdit(OptionsLogic& logic, OptId id, QWidget* parent);
    void refresh() override;

private:
    OptionsLogic& logic_;
};

// A Text option only the logic's reactions set (the fixed date).
class OptionLabel : public QLabel, public OptionControl {
public:
    OptionLabel(OptionsLogic& logic, OptId id, QWidget* parent);
    void refresh() override;

private:
    OptionsLogic& logic_;
};

// A Colour option, shown as the button's face. Its click is the logic's
// chooser reaction, which the page connects.
class OptionColour : public QPushButton, public OptionControl {
public:
    OptionColour(OptionsLogic& logic, OptId id, QWidget* parent);
    void refresh() override;

private:
    OptionsLogic& logic_;
};
