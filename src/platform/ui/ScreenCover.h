#pragma once
// Something drawn over every canvas that takes fingers before them: the ad on show, a banner.
// The UI system paints covers after the canvases (later covers on top) and asks them first
// about each finger that goes down; a finger a cover claims never reaches a widget, and while
// a cover takes the whole screen the fingers already on widgets are let go (cancelled), so
// nothing under it is pressed.
//
// A cover must be removed from the UI system (RemoveCover) before it is destroyed.
#include <string>

#include <glm/vec2.hpp>

#include "platform/ui/UiTypes.h"

namespace tb {

class UiPainter;

class ScreenCover {
public:
    virtual ~ScreenCover() = default;

    // While true every finger is the cover's, wherever it goes down.
    virtual bool CoversScreen() const = 0;
    // Does a finger going down at `p` (screen pixels, y down) on a screen of `screen` pixels
    // belong to the cover?
    virtual bool Claims(glm::vec2 p, glm::vec2 screen) const = 0;
    // A finger the cover claimed: its down, moves, and its up or cancel.
    virtual void Touch(int pointer, TouchPhase phase, glm::vec2 p, glm::vec2 screen) = 0;
    virtual void Paint(UiPainter& painter, glm::vec2 screen) = 0;
    // For the messages of a scripted press it swallowed: "the rewarded ad on show".
    virtual std::string Describe(glm::vec2 p) const = 0;
};

}  // namespace tb
