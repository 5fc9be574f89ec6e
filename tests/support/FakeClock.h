#pragma once

#include "fare/Clock.h"

// A clock that stands where the test puts it.
class FakeClock : public Clock {
public:
    QDateTime at{QDate(2026, 1, 1), QTime(12, 0)};
    QDateTime now() const override { return at; }
    void setDate(QDate d) { at.setDate(d); }
};
