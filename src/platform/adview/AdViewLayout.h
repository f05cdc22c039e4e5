#pragma once
// Where the simulated ads are drawn on a screen of `screen` pixels (origin top-left, y down).
//
// Banner and medium rectangle are sized in dp, as a mediation SDK sizes its views: a landscape
// phone is about 411 dp tall, so a dp is the screen height / 411 in pixels, never less than 1.
// The full-screen ad is laid out in units of a 720-pixel-tall screen, so it looks the same on
// a desktop window and a phone; its corner controls stay clear of each other down to 4:3.
#include <glm/vec2.hpp>

#include "platform/ads/AdTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace tb {

float DpScale(glm::vec2 screen);
// The view's size in dp: banner 320x50, medium rectangle 300x250 (full-screen formats: 0x0).
glm::vec2 ViewSizeDp(AdFormat format);
// The view of `format` placed at `position`, in pixels.
UiRect ViewRect(AdFormat format, AdViewPosition position, glm::vec2 screen);

struct FullScreenAdLayout {
    float unit = 1;      // pixels per unit
    UiRect badge;        // the "Ad" mark, top left
    UiRect countdown;    // "Reward in 4", top right, left of the close button
    UiRect close;        // top right corner
    UiRect bar;          // the strip along the bottom with the advertiser
    UiRect icon;         // the advertiser's square at the bar's left
    UiRect action;       // the call-to-action button at the bar's right
    glm::vec2 headline;  // top left of the big words over the picture
    float headlineWidth = 0;
};

// `insets`: the screen edges a notch covers; the corner controls, the headline and the bar's
// contents stay clear of them while the picture and the bar still fill the screen.
FullScreenAdLayout FullScreenLayout(glm::vec2 screen, const UiInsets& insets = {});

}  // namespace tb
