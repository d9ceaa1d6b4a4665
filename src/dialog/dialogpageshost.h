#pragma once

#include "pages/narrwinpageshost.h"

// The pages' host of the program: the link commands' regions go to the options window.
class DialogPagesHost final : public NarrWinPagesHost {
public:
    void SetLocation(double x1, double y1, double x2, double y2, bool redraw) override;
};
