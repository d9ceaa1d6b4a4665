/*
 * Defines the shared view state and resets it to its field defaults.
 */
#include "data/viewstate.h"

ViewState view;

void ResetViewState() {
    view = ViewState();
}
