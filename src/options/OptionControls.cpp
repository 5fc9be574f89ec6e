/*
 * Ties widgets to options in both directions: a user's change is written to the logic, and the
 * logic's valueChanged signal makes the widgets concerned read their value again. The constructors
 * connect but load nothing, so a control shows its option only after a refresh. Where setting the
 * widget could signal a change, refresh blocks its signals first.
 */
#include "options/OptionControls.h"

#include <QSignalBlocker>

namespace {

// Connects `control` to the logic's change of its option: `follows` tells
// which changed options it shows.
template <class W, class Follows> void refreshOn(OptionsLogic& logic, W* control, Follows follows) {
    // The control is the context object, so Qt drops the connection when the control is destroyed
    // and the captured pointer is not used after that.
    QObject::connect(&logic, &OptionsLogic::valueChanged, control, [control, follows](OptId id) {
        if (follows(id))
            control->refresh();
    });
}

template <class W> void refreshOnOwn(OptionsLogic& logic, W* control) {
    const OptId own = control->option();
    refreshOn(logic, control, [own](OptId id) { return id == own; });
}

} // namespace

OptionCheck::OptionCheck(OptionsLogic& logic, OptId id, const QString& text, QWidget* parent)
    : CaptionCheck(text, parent), OptionControl(id), logic_(logic) {
    connect(this, &QCheckBox::toggled, this, [this](bool on) { logic_.set(option(), on ? 1 : 0); });
    refreshOnOwn(logic, this);
}

void OptionCheck::refresh() {
    // setChecked emits toggled when the state changes, which would write the value straight back
    // to the logic.
    const QSignalBlocker block(this);
    setChecked(logic_.values().isChecked(option()));
}

OptionChoice::OptionChoice(OptionsLogic& logic, OptId id, const QString& text, QWidget* parent)
    : CaptionRadio(text, parent), OptionControl(id), logic_(logic) {
    // Without exclusivity a click on a selected button unchecks it, which the refresh in the click
    // handler undoes.
    setAutoExclusive(false);
    connect(this, &QRadioButton::clicked, this, [this] {
        logic_.set(option(), -1);
        refresh(); // a click on the selected member keeps it selected
    });
    const int group = optionDef(id).group;
    refreshOn(logic, this, [group](OptId changed) {
        // The kind is tested as well as the group, so an option of another kind with the same
        // group number causes no refresh.
        const OptionDef& d = optionDef(changed);
        return d.kind == OptKind::Choice && d.group == group;
    });
}

void OptionChoice::refresh() {
    const QSignalBlocker block(this);
    setChecked(logic_.values().isSelected(option()));
}

OptionList::OptionList(OptionsLogic& logic, OptId id, const QStringList& items, QWidget* parent)
    : QComboBox(parent), OptionControl(id), logic_(logic) {
    // Filling an empty combo box moves its index from -1 to 0. The connection is made afterwards,
    // so the logic does not take that for a choice.
    addItems(items);
    connect(this, &QComboBox::currentIndexChanged, this,
            [this](int i) { logic_.set(option(), i); });
    refreshOnOwn(logic, this);
}

void OptionList::refresh() {
    const QSignalBlocker block(this);
    setCurrentIndex(logic_.values().number(option()));
}

OptionEdit::OptionEdit(OptionsLogic& logic, OptId id, QWidget* parent)
    : QLineEdit(parent), OptionControl(id), logic_(logic) {
    // textEdited is emitted for the user's edits and not for setText, so showing a value does not
    // store it again.
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_.setText(option(), t); });
    refreshOnOwn(logic, this);
}

void OptionEdit::refresh() {
    // Setting the same text again would move the cursor of a user typing.
    const QString v = logic_.values().text(option());
    if (text() != v) {
        const QSignalBlocker block(this);
        setText(v);
    }
}

OptionLabel::OptionLabel(OptionsLogic& logic, OptId id, QWidget* parent)
    : QLabel(parent), OptionControl(id), logic_(logic) {
    refreshOnOwn(logic, this);
}

void OptionLabel::refresh() {
    setText(logic_.values().text(option()));
}

OptionColour::OptionColour(OptionsLogic& logic, OptId id, QWidget* parent)
    : QPushButton(parent), OptionControl(id), logic_(logic) {
    // Qt makes push buttons in a dialog auto-default, and Enter could then press this one.
    setAutoDefault(false);
    setDefault(false);
    refreshOnOwn(logic, this);
}

void OptionColour::refresh() {
    // name() gives the colour as #rrggbb, the form the style sheet takes, without any alpha.
    const QColor q = toQColor(logic_.values().colour(option()));
    setStyleSheet(QStringLiteral("QPushButton{background-color:%1;border:2px outset #e0e0e0;}"
                                 "QPushButton:pressed{border-style:inset;}")
                      .arg(q.name()));
}
