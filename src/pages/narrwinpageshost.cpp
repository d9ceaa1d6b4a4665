/*
 * Serves the pages' one request that needs no other window: it reaches the narrative window,
 * making it when there is none, and sets its scroll bar back.
 */
#include "pages/narrwinpageshost.h"

#include "pages/narrwin.h"

void NarrWinPagesHost::ResetNarrativeScroll() {
    NarrWinInstance()->ResetScroll();
}
