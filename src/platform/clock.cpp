#include "platform/clock.h"

#include <chrono>

qint64 SystemClock::Microseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
