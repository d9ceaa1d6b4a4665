#pragma once

#include "platform/clock.h"

// A clock that moves only when told, installed while it lives.
class FixedClock final : public Clock {
public:
    FixedClock() { InstallClock(this); }
    ~FixedClock() override { InstallClock(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    qint64 Microseconds() override { return now; }
    qint64 now = 1'000'000'000;
};
