/*
 * Passes a page's region on to the window that MainDlgInstance returns.
 */
#include "dialog/dialogpageshost.h"

#include "dialog/maindlg.h"

void DialogPagesHost::SetLocation(double x1, double y1, double x2, double y2, bool redraw) {
    MainDlgInstance()->SetLocation(x1, y1, x2, y2, redraw);
}
