#pragma once

#include <QDate>
#include <QDateTime>

// The program's one wall clock. The route set's ticket date and the ticket
// preview's date and time read the same clock, so they cannot disagree, and
// a test sets one clock for all of them.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
