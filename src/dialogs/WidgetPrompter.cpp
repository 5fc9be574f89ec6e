#include "dialogs/WidgetPrompter.h"

#include <QApplication>
#include <QMessageBox>

QWidget* WidgetPrompter::owner() const {
    // A modal dialog the user is working in comes first; then whichever of
    // our windows has the focus. A hidden window would put the box nowhere
    // near the user.
    for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (w && w->isVisible() && w->windowType() != Qt::Popup)
            return w;
    }
    return defaultOwner_;
}

Prompter::Answer WidgetPrompter::ask(const QString& title, const QString& text, Buttons buttons,
                                     Icon icon) {
    QMessageBox box(owner());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (buttons == Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return Answer::Ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}
