/*
 * Steps the view's date by one tenth; dates are compared as rounded tenths, so floating error in
 * curDate never counts as a move.
 */
#include "mainwindow/datestep.h"

#include "data/viewstate.h"
#include "engine/datedisplay.h"
#include "engine/timelinestepping.h"

#include <cmath>

qint64 TenthsOf(double date) {
    // Halves round away from zero: 1914.3000000001 gives 19143.
    return std::llround(date * 10.0);
}

void StepDateOneTenth(bool forward) {
    const qint64 before = TenthsOf(view.curDate);
    if (forward) {
        view.curDate += 0.1;
        if (view.curDate > view.maxDate) view.curDate = view.maxDate;
    } else {
        view.curDate -= 0.1;
        if (view.curDate < view.minDate) view.curDate = view.minDate;
    }
    view.stepForward = forward;
    if (TenthsOf(view.curDate) == before) {
        ShowDate();
        return;
    }
    StepTimeline();
}
