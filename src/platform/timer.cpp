/*
 * Wraps a precise QTimer in an off, single or repeating mode; each timeout goes through Fire,
 * which runs onAction.
 */
#include "platform/timer.h"

#include <QTimer>

#include <algorithm>

Timer::Timer(QObject* owner) : QObject(owner), timer(new QTimer(this)) {
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &Timer::Fire);
}

void Timer::SetMode(Mode newMode) {
    mode = newMode;
    if (mode == Mode::Off) {
        timer->stop();
        return;
    }
    timer->setSingleShot(mode == Mode::Single);
    timer->start(period);
}

void Timer::SetPeriod(int milliseconds) {
    period = std::max(milliseconds, 0);
    if (mode != Mode::Off) timer->start(period);
}

void Timer::Fire() {
    // Off before the action runs, so the action may call SetMode(Single) again to start another
    // shot.
    if (mode == Mode::Single) mode = Mode::Off;
    if (onAction) onAction();
}
