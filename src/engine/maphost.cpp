/*
 * Hands out the installed host, or a local one that does nothing.
 */
#include "engine/maphost.h"

namespace {

MapHost nobody;
MapHost* installed = nullptr;

}  // namespace

void InstallMapHost(MapHost* host) {
    installed = host;
}

MapHost& Host() {
    return installed ? *installed : nobody;
}
