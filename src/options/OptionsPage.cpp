/*
 * Gives the option pages a common frame and a set of factory functions, each of which creates a
 * child widget and positions it in one call. The parent passed in owns the new widget, so callers
 * may keep the returned pointer but must not delete it. Functions that take an OptionsLogic return
 * controls already bound to their option.
 */
#include "options/OptionsPage.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

#include <algorithm>

OptionsPage::OptionsPage(OptionsLogic& logic, int index, const QString& title, QWidget* parent)
    : QGroupBox(title, parent), logic_(logic) {
    setObjectName(QStringLiteral("Frame1(%1)").arg(index));
    // All pages take this same rectangle, so within one parent they lie on top of each other.
    setGeometry(97, 5, 533, 333);
}

namespace OptionsLayout {

QLabel* label(QWidget* p, const char* name, const char* text, int x, int y, int w, int h) {
    auto* l = place(new QLabel(QString::fromUtf8(text), p), name, x, y, w, h);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QGroupBox* frame(QWidget* p, const char* name, const char* title, int x, int y, int w, int h) {
    return place(new QGroupBox(QString::fromUtf8(title), p), name, x, y, w, h);
}

QPushButton* button(QWidget* p, const char* name, const char* text, int x, int y, int w, int h) {
    auto* b = place(new QPushButton(QString::fromUtf8(text), p), name, x, y, w, h);
    // Keeps Enter, pressed in a dialog's text field, from triggering the button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QPushButton* pageButton(QWidget* p, const char* name, const QString& text, int x, int y, int w,
                        int h) {
    auto* b = place(new QPushButton(text, p), name, x, y, w, h);
    b->setCheckable(true);
    b->setAutoDefault(false);
    // A caption line too wide for the button is drawn smaller, never cut.
    const int room = w - 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    QFont font = b->font();
    // The font is captured by reference, so each call measures at the size just set. The longest
    // line of the caption decides.
    auto widest = [&] {
        int most = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            most = std::max(most, QFontMetrics(font).horizontalAdvance(line));
        return most;
    };
    // QFontInfo gives the size really used, where the font's own pixelSize() would be -1 if it was
    // set in points. Starting from 12, the loop tries 11, 10, 9 and 8 at most.
    for (int px = QFontInfo(font).pixelSize(); widest() > room && px > 8;) {
        font.setPixelSize(--px);
        b->setFont(font);
    }
    return b;
}

OptionCheck* check(OptionsLogic& l, QWidget* p, OptId id, const char* text, int x, int y, int w,
                   int h) {
    return placeOption(new OptionCheck(l, id, QString::fromUtf8(text), p), x, y, w, h);
}

OptionChoice* radio(OptionsLogic& l, QWidget* p, OptId id, const char* text, int x, int y, int w,
                    int h) {
    return placeOption(new OptionChoice(l, id, QString::fromUtf8(text), p), x, y, w, h);
}

OptionList* combo(OptionsLogic& l, QWidget* p, OptId id, const QStringList& items, int x, int y,
                  int w, int h) {
    auto* c = placeOption(new OptionList(l, id, items, p), x, y, w, h);
    // A list may stand over the caption of a sibling check box, and must be above it to be seen
    // and to get the clicks.
    c->raise();
    return c;
}

OptionEdit* edit(OptionsLogic& l, QWidget* p, OptId id, int x, int y, int w, int h) {
    return placeOption(new OptionEdit(l, id, p), x, y, w, h);
}

OptionColour* colour(OptionsLogic& l, QWidget* p, OptId id, int x, int y, int w, int h) {
    return placeOption(new OptionColour(l, id, p), x, y, w, h);
}

// Item "1" has index 0, so a stored list position is one less than the number shown. A last below
// 1 gives an empty list.
QStringList numbers(int last) {
    QStringList l;
    for (int i = 1; i <= last; ++i)
        l << QString::number(i);
    return l;
}

} // namespace OptionsLayout
