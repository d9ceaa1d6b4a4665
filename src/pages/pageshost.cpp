/*
 * Keeps the host that is installed, and falls back to a host that does nothing while none is.
 */
#include "pages/pageshost.h"

namespace {

PagesHost nobody;
PagesHost* installed = nullptr;

}  // namespace

void InstallPagesHost(PagesHost* host) {
    installed = host;
}

PagesHost& Pages() {
    return installed ? *installed : nobody;
}
