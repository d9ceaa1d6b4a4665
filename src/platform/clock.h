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
