// The scenario's press, tap and slide: a finger at the widget's spot, so a canvas or panel drawn
// over it takes the touch, as it would take a player's.
#include <fmt/format.h>

#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenCover.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiSystem.h"

namespace tb {

// Covers are asked before the layout, because a cover at the spot takes the touch ahead of any
// canvas. The result is text in every case, even when nothing is hit, so callers can return it as
// their reason for failing.
std::string UiSystem::Blocker(glm::vec2 p) const {
    if (const ScreenCover* cover = CoverAt(p))
        return fmt::format("the touch at ({:.0f}, {:.0f}) went to {}", p.x, p.y, cover->Describe(p));
    const UiNode* hit = m_layout.HitTest(p);
    if (!hit) return fmt::format("the touch at ({:.0f}, {:.0f}) met nothing", p.x, p.y);
    const Canvas& canvas = *m_layout.canvases()[static_cast<std::size_t>(hit->canvas)];
    return fmt::format("the touch at ({:.0f}, {:.0f}) went to {} on canvas {} (sorting order {})", p.x, p.y,
                       hit->object->Path(), canvas.gameObject().Path(), canvas.sortingOrder);
}

namespace {
// The far edges are outside: on a screen 1920 wide, x = 1919.5 is on it and x = 1920 is not.
bool OnScreen(glm::vec2 p, glm::ivec2 screen) {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(screen.x) && p.y < static_cast<float>(screen.y);
}
}  // namespace

// Returns an empty string when the press clicked the button, otherwise the reason it did not.
// Layout runs first so that the rectangle and the hit test use the widget's current place.
std::string UiSystem::Press(Button& button) {
    Layout();
    const UiNode* node = m_layout.Find(button.gameObject());
    if (!node) return "it is not on an active canvas";
    const glm::vec2 p = Center(node->hitRect);
    if (!OnScreen(p, m_screen)) return fmt::format("its centre ({:.0f}, {:.0f}) is off the screen", p.x, p.y);
    if (!button.AcceptsPointer(kScriptPointer)) return "another finger is holding it";
    // Taken before the touch, since the click's listeners may move, hide or cover things and the
    // spot would then be described wrongly.
    std::string blocker = Blocker(p);
    // Tested again after the touch, because a listener may destroy the button and its count could
    // then not be read.
    const Ref<Button> target(&button);
    const int before = button.clickCount();
    Touch(kScriptPointer, TouchPhase::Down, p.x, p.y);
    Touch(kScriptPointer, TouchPhase::Up, p.x, p.y);
    // A higher count is the proof of success: 4 before and 5 after returns empty, while 4 and 4
    // returns the blocker.
    if (target && target->clickCount() > before) return {};
    return blocker;
}

// With no click count to compare, the target is checked beforehand, and a blocked tap sends no
// touch at all.
std::string UiSystem::Tap(TouchButton& control) {
    Layout();
    const UiNode* node = m_layout.Find(control.gameObject());
    if (!node) return "it is not on an active canvas";
    const glm::vec2 p = Center(node->hitRect);
    if (!OnScreen(p, m_screen)) return fmt::format("its centre ({:.0f}, {:.0f}) is off the screen", p.x, p.y);
    const UiNode* hit = m_layout.HitTest(p);
    // The handler is compared rather than the node's object, since the graphic on top may be a
    // child that passes its touches to the control.
    if (!hit || hit->handler != &control || CoverAt(p)) return Blocker(p);
    Touch(kScriptPointer, TouchPhase::Down, p.x, p.y);
    Touch(kScriptPointer, TouchPhase::Up, p.x, p.y);
    return {};
}

// Only checks that a finger could reach the spot for this value; no touch is sent.
std::string UiSystem::Slide(Slider& slider, float value) {
    Layout();
    const UiNode* node = m_layout.Find(slider.gameObject());
    if (!node) return "it is not on an active canvas";
    const glm::vec2 p{slider.PositionOf(node->hitRect, value), Center(node->hitRect).y};
    if (!OnScreen(p, m_screen))
        return fmt::format("the spot for {} ({:.0f}, {:.0f}) is off the screen", value, p.x, p.y);
    const UiNode* hit = m_layout.HitTest(p);
    if (!hit || hit->handler != &slider || CoverAt(p)) return Blocker(p);
    // The finger's spot is only as fine as a pixel; the script's value is exact.
    slider.SetValue(value);
    return {};
}

}  // namespace tb
