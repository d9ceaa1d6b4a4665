/*
 * Reads microseconds from an installed clock, else from the system's steady clock.
 */
#include "platform/clock.h"

#include <chrono>

namespace {

SystemClock systemClock;
Clock* installed = nullptr;

}  // namespace

qint64 SystemClock::Microseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

qint64 Microseconds() {
    // A null installed pointer falls back to the system clock.
    return (installed ? installed : &systemClock)->Microseconds();
}

void InstallClock(Clock* clock) {
    installed = clock;
}
