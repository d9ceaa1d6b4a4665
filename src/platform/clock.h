#pragma once

#include <QtGlobal>

// A microsecond clock for timing clicks, wheel steps and drags.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 Microseconds() = 0;
};

class SystemClock final : public Clock {
public:
    qint64 Microseconds() override;
};

// The clock's reading now: the installed clock's, else the system's.
qint64 Microseconds();

// Installs clock (not owned) for Microseconds; nullptr restores the system clock.
void InstallClock(Clock* clock);
