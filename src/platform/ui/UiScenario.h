#pragma once
// The scenario commands that act on the UI, for the app to put into Backends(). Each returns
// an empty string on success, else the reason the line fails.
#include <string>

namespace tb {

class GameObject;

// `press`: the object must be active in hierarchy and hold an enabled, interactable Button;
// a finger goes down and up at its centre, so its onClick runs once, unless something drawn
// over it takes the touch (then that thing gets it, and the line fails naming it). An object
// with a touch control and no Button has that control tapped the same way (a tapped key such
// as 4x4 reads as held for one physics step).
std::string PressAsFinger(GameObject& object);
// `slide`: the same checks for a Slider; a finger at the value's spot must reach the slider,
// which then takes exactly `value` (onValueChanged fires if it changed). A value outside the
// slider's range fails.
std::string SlideAsFinger(GameObject& object, float value);
// `interactable`: the Button's (or else the Slider's) interactable flag; false without either.
bool IsInteractable(const GameObject& object);

}  // namespace tb
