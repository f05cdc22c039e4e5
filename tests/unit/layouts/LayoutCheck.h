#pragma once
// What a laid-out screen must hold on any phone or window: every visible widget on screen and,
// unless it spans the screen edge to edge, inside the safe area; every label's text fits its
// box; no two widgets overlap unless the screen says they may; nothing covers the spots kept
// clear for the 3D view (the vehicle being driven, the menu's hero truck).
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/UiLayout.h"

namespace tb::test {

// A spot of the screen in fractions of its size (0, 0 top-left), kept clear of widgets.
struct ClearSpot {
    std::string what;
    float x0, y0, x1, y1;
    // An ad view draws over the UI: only what a player reads or presses must keep clear of it.
    // A 3D thing is drawn under the UI: any picture hides it.
    bool drawnOver = false;
};

struct LayoutRules {
    // Pairs of object names (the last step of a path, "*" for any) that may overlap.
    std::vector<std::pair<std::string, std::string>> mayOverlap;
    std::vector<ClearSpot> keepClear;
};

struct LayoutProblem {
    std::string message;  // names the widgets: "/Canvas/A/B overlaps /Canvas/C"
};

// The object's path from its scene root: "/Canvas/MainMenuPanel/Play".
std::string PathOf(const GameObject& o);

std::vector<LayoutProblem> CheckLayout(const UiLayout& layout, glm::vec2 screen, const UiInsets& insets,
                                       const LayoutRules& rules);

}  // namespace tb::test
