#pragma once

#include <QObject>

#include <functional>

class QTimer;

// A timer on the user-interface thread: off, firing once, or repeating every period
// milliseconds. A single timer is off again by the time its action runs.
class Timer final : public QObject {
public:
    enum class Mode { Off, Single, Multiple };

    explicit Timer(QObject* owner = nullptr);

    void SetMode(Mode mode);
    Mode RunMode() const { return mode; }
    // A running timer starts its period anew.
    void SetPeriod(int milliseconds);
    int Period() const { return period; }

    std::function<void()> onAction;

private:
    void Fire();

    QTimer* timer;
    Mode mode = Mode::Off;
    int period = 1000;
};
