#pragma once

#include <memory>

class Picture;

// Shows picture in a plain box in the middle of the screen, painted before this returns, so that
// it is seen while start-up goes on. The box closes at a click or a key, or after 20 seconds.
// Without a picture nothing is shown. With staysOpen the box waits for the click or key alone.
void ShowSplashPicture(std::shared_ptr<Picture> picture, bool staysOpen = false);
