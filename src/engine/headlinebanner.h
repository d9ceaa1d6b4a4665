#pragma once

// One step of the headline banner, chosen by engine.bannerState: 0 draws the headline at full
// brightness, 99 down to 11 hold it, 10 down to 2 fade it, 1 clears the strip. Every step asks
// the headline strip for a repaint.
void AnimateHeadline();
