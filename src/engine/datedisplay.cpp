#include "engine/datedisplay.h"

#include "data/viewstate.h"
#include "engine/maphost.h"

#include <cmath>

qint64 CurrentDateCode() {
    return std::llround(view.curDate * 10.0);
}

QString DateText(double date) {
    QString text = QString::number(date, 'g', 15);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

void ShowDate() {
    // Divided, not multiplied by 0.1: only then does 10 x curDate give back the code exactly.
    view.curDate = std::round(view.curDate * 10.0) / 10.0;
    Host().ShowDateText(DateText(view.curDate));
}
