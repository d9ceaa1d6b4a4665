#pragma once

#include <memory>

class Picture;

namespace reference {

// The full render of the map engine in its plain form, kept in the tests as the measure of every
// faster path: the same pixels, the same caches, the same calls to the host.
void RenderMap(const std::shared_ptr<Picture>& picture, bool withCaches);

}  // namespace reference
