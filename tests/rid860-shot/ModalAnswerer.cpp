#include "ModalAnswerer.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

ModalAnswerer::ModalAnswerer(int intervalMs) {
    // A timer runs in the modal window's own event loop too, so it is there
    // to close it.
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::answer);
    timer_.start(intervalMs);
}

void ModalAnswerer::answer() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        return;
    if (auto* box = qobject_cast<QMessageBox*>(w))
        messages_ << box->windowTitle() + QStringLiteral(": ") + box->text();
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
    else
        w->close();
}
