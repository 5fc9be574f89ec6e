#include "app/QtPorts.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>

QtTripClock::QtTripClock() {
    started_.start();
}

QtTripClock::~QtTripClock() {
    for (auto& [id, timer] : timers_)
        delete timer;
}

int QtTripClock::schedule(qint64 atMs, Job job) {
    const int id = ++next_;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, job = std::move(job)] {
        const auto it = timers_.find(id);
        if (it == timers_.end())
            return;
        it->second->deleteLater();
        timers_.erase(it);
        job();
    });
    timers_.emplace(id, timer);
    timer->start(static_cast<int>(std::clamp<qint64>(atMs - nowMs(), 0, 24 * 3600 * 1000)));
    return id;
}

void QtTripClock::cancel(int id) {
    const auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

void QtProgramEnd::EndProgram() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    QCoreApplication::exit(0);
}
