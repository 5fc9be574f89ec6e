#pragma once

#include "options/OptionControls.h"
#include "settings/OptionsLogic.h"

#include <QGroupBox>

class QLabel;

// One page of the options window: the frame Frame1(i) with its controls,
// built at the window's fixed pixel places. The window has a page show the
// logic's states that concern it; its options' controls show their own
// values.
class OptionsPage : public QGroupBox {
public:
    OptionsPage(OptionsLogic& logic, int index, const QString& title, QWidget* parent);

    // The states of the logic this page shows (enabled, shown, lists).
    virtual void refreshState() {}

protected:
    OptionsLogic& logic_;
};

// Small constructors that give every control its name, caption and box. An
// option's control is named after its option.
namespace OptionsLayout {

template <class W> W* place(W* w, const QString& name, int x, int y, int wd, int ht) {
    w->setObjectName(name);
    w->setGeometry(x, y, wd, ht);
    return w;
}
template <class W> W* place(W* w, const char* name, int x, int y, int wd, int ht) {
    return place(w, QString::fromUtf8(name), x, y, wd, ht);
}
template <class W> W* placeOption(W* w, int x, int y, int wd, int ht) {
    return place(w, optionDef(w->option()).name, x, y, wd, ht);
}

QLabel* label(QWidget* p, const char* name, const char* text, int x, int y, int w, int h);
QGroupBox* frame(QWidget* p, const char* name, const char* title, int x, int y, int w, int h);
QPushButton* button(QWidget* p, const char* name, const char* text, int x, int y, int w, int h);
// A push button that stays pressed while its page is in front.
QPushButton* pageButton(QWidget* p, const char* name, const QString& text, int x, int y, int w,
                        int h);

OptionCheck* check(OptionsLogic& l, QWidget* p, OptId id, const char* text, int x, int y, int w,
                   int h);
OptionChoice* radio(OptionsLogic& l, QWidget* p, OptId id, const char* text, int x, int y, int w,
                    int h);
// Lists stand above the captions that run around them.
OptionList* combo(OptionsLogic& l, QWidget* p, OptId id, const QStringList& items, int x, int y,
                  int w, int h);
OptionEdit* edit(OptionsLogic& l, QWidget* p, OptId id, int x, int y, int w, int h);
OptionColour* colour(OptionsLogic& l, QWidget* p, OptId id, int x, int y, int w, int h);

// "1".."last".
QStringList numbers(int last);

} // namespace OptionsLayout
