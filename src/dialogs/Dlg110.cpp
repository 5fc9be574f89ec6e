/*
 * Shows a text in a small modal box built on the stack, and returns 1 however the box is closed.
 */
#include "dialogs/Dlg110.h"

#include "companion/Prompter.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

int Call_dlg110(QWidget* owner, int mode, const QString& text) {
    Q_UNUSED(mode);
    QDialog box(owner);
    box.setObjectName(QStringLiteral("dlg110"));
    box.setWindowTitle(Prompter::appTitle());
    box.setWindowFlags(box.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(&box);
    // Works on a copy, since replace() edits in place and the caller's text is const.
    auto* label = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    label->setObjectName(QStringLiteral("text"));
    // Keeps Qt from interpreting markup in the text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    // The box follows its content's size and can't be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    box.exec();
    return 1;
}
