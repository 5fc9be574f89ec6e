/*
 * Drives Qt's event loop for pauses, pending events and the program's end.
 */
#include "app/QtPorts.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

void QtEventPump::processEvents() {
    QCoreApplication::processEvents();
}

void QtEventPump::pause(int ms) {
    // Zero or less returns without running the loop, so queued events stay queued.
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void QtProgramEnd::EndProgram() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    QCoreApplication::exit(0);
}
