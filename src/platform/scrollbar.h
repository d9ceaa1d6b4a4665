#pragma once

#include <QScrollBar>

#include <functional>

// A vertical scroll bar. It keeps its value within 0 and its maximum: a maximum lowered below the
// value, or a value set above it, leaves the value at the maximum. onValueChanged runs whenever
// the value changes, by the user (while the thumb is dragged when live) or by code, and only then.
class ScrollBar final : public QScrollBar {
public:
    explicit ScrollBar(QWidget* parent = nullptr);

    int Value() const { return value(); }
    void SetValue(int v) { setValue(v); }
    // A maximum below 0 is taken as 0, so that the value never goes below 0.
    void SetMaximum(int maximum) { setRange(0, qMax(maximum, 0)); }
    void SetPageStep(int step) { setPageStep(step); }
    void SetLineStep(int step) { setSingleStep(step); }
    // Live: the value follows the thumb while it moves; otherwise it changes on release.
    void SetLive(bool live) { setTracking(live); }
    // The wheel turned by steps notches over what the bar scrolls (toward the end for positive
    // steps): as many lines a notch as the bar itself moves. False when there was no step.
    bool ScrollByWheel(int steps);

    std::function<void()> onValueChanged;
};
