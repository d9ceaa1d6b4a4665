/*
 * Advances the headline banner by one state per call, keeping the state in engine.bannerState and
 * painting the headline onto engine.bannerPicture over the strip's background colour.
 */
#include "engine/headlinebanner.h"

#include "data/atlastables.h"
#include "engine/enginestate.h"
#include "engine/maphost.h"
#include "platform/picture.h"

namespace {

constexpr int holdStart = 99;      // a showing's first state at speeds 1 to 6
constexpr int fastHoldStart = 66;  // and at speeds 7 and 8, which skip the fade
constexpr int fadeStart = 10;
constexpr int fastSpeedLevel = 7;

void ClearBanner(Picture& banner) {
    banner.SetForeColor(engine.stripBackColor);
    banner.FillRect(0, 0, banner.Width(), banner.Height());
}

void DrawBanner(Color c) {
    Picture* banner = engine.bannerPicture.get();
    // Without a banner picture nothing is drawn, but the state still advances.
    if (!banner) return;
    ClearBanner(*banner);
    banner->SetForeColor(c);
    banner->DrawText(QString::fromUtf8(engine.headline), 10, 20);
}

}  // namespace

void AnimateHeadline() {
    const bool fast = display.speedLevel >= fastSpeedLevel;
    int& state = engine.bannerState;
    if (state <= 0) {
        DrawBanner(atlas.bannerFade[fadeStart]);
        state = fast ? fastHoldStart : holdStart;
    } else if (state > fadeStart) {
        --state;
    } else if (state >= 2) {
        DrawBanner(atlas.bannerFade[state]);
        // At speeds 7 and 8 the fade ends after one step: state 10 draws bannerFade[10] and jumps
        // to 1, so the next call clears.
        state = fast ? 1 : state - 1;
    } else {
        if (engine.bannerPicture) ClearBanner(*engine.bannerPicture);
        state = 0;
    }
    Host().InvalidateHeadline();
}
