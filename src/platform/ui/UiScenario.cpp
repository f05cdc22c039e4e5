/*
 * Lets scenario commands work the UI by way of UiSystem's finger path instead of calling widgets
 * directly. Usable first rules out objects no finger could use, then UiSystem makes the touch and
 * reports why it missed, if it did. Failures come back as text naming the object, and an empty
 * string means success.
 */
#include "platform/ui/UiScenario.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiSystem.h"

namespace tb {

namespace {
// Empty when a finger could use the widget; else why not.
std::string Usable(const GameObject& object, const Widget* w, std::string_view kind) {
    // The null test must come first, since later ones read the widget. The last test is what lets
    // callers use UiSystem::Current() unchecked after an empty answer.
    if (!w) return fmt::format("{} has no {}", object.Path(), kind);
    if (!object.activeInHierarchy()) return fmt::format("{} is not active", object.Path());
    if (!w->enabled()) return fmt::format("the {} of {} is disabled", kind, object.Path());
    if (!w->interactable) return fmt::format("the {} of {} is not interactable", kind, object.Path());
    if (!UiSystem::Current()) return "there is no UI running";
    return {};
}
}  // namespace

// A Button takes precedence: the touch control is tapped only when the object has no Button. With
// neither, the error names the missing Button.
std::string PressAsFinger(GameObject& object) {
    // A touch control (a driving pad, a switch) is tapped as a thumb would.
    if (auto* touch = object.GetComponent<TouchButton>(); touch && !object.GetComponent<Button>()) {
        if (std::string why = Usable(object, touch, "TouchButton"); !why.empty()) return why;
        std::string why = UiSystem::Current()->Tap(*touch);
        return why.empty() ? why : fmt::format("press {}: {}", object.Path(), why);
    }
    auto* button = object.GetComponent<Button>();
    if (std::string why = Usable(object, button, "Button"); !why.empty()) return why;
    std::string why = UiSystem::Current()->Press(*button);
    return why.empty() ? why : fmt::format("press {}: {}", object.Path(), why);
}

std::string SlideAsFinger(GameObject& object, float value) {
    auto* slider = object.GetComponent<Slider>();
    if (std::string why = Usable(object, slider, "Slider"); !why.empty()) return why;
    // A slider may run backwards: with minValue 10 and maxValue 0, values from 0 to 10 are
    // accepted.
    const float lo = std::min(slider->minValue, slider->maxValue), hi = std::max(slider->minValue, slider->maxValue);
    // NaN compares false with both bounds and would pass the range test, hence the separate
    // isfinite.
    if (!std::isfinite(value) || value < lo || value > hi)
        return fmt::format("{} is outside the range {} to {} of the Slider of {}", value, lo, hi, object.Path());
    std::string why = UiSystem::Current()->Slide(*slider, value);
    return why.empty() ? why : fmt::format("slide {}: {}", object.Path(), why);
}

// Reads the flag alone, so an inactive object or a disabled widget can still give true although
// PressAsFinger would refuse it.
bool IsInteractable(const GameObject& object) {
    if (const auto* b = object.GetComponent<Button>()) return b->interactable;
    if (const auto* s = object.GetComponent<Slider>()) return s->interactable;
    return false;
}

}  // namespace tb
