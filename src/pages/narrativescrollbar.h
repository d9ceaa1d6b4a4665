#pragma once

// What the narrative asks of its scroll bar. Like the platform's, the bar keeps its value within
// 0 and its maximum and reports each change of its value (by the user, by code, or by a maximum
// lowered below it) to the narrative's ScrollValueChanged, and only a change.
class NarrativeScrollBar {
public:
    virtual ~NarrativeScrollBar() = default;
    virtual int Value() const = 0;
    virtual void SetValue(int value) = 0;
    virtual void SetMaximum(int maximum) = 0;
    virtual void SetPageStep(int step) = 0;
    virtual void SetLineStep(int step) = 0;
};
