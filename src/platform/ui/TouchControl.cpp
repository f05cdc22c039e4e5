/*
 * Keeps a shared list of enabled touch controls and turns a touch button into axis, button or key
 * input. A tap key is sent once from Down, while everything else is added to the feed by
 * Contribute for as long as the button is held.
 */
#include "platform/ui/TouchControl.h"

#include <algorithm>

namespace tb {

namespace {
std::vector<TouchControl*>& LiveList() {
    // Built on first use, so it does not depend on the order of static initialisation.
    static std::vector<TouchControl*> live;
    return live;
}
}  // namespace

TouchControl::TouchControl() = default;
TouchControl::~TouchControl() {
    // The list holds raw pointers, so a destroyed control must leave it; erasing one already gone
    // does nothing.
    Unlist();
}

const std::vector<TouchControl*>& TouchControl::Live() {
    return LiveList();
}

void TouchControl::OnEnable() {
    auto& live = LiveList();
    // Prevents a second entry if the control is already listed.
    if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void TouchControl::OnDisable() {
    Widget::OnDisable();
    Unlist();
}

void TouchControl::Unlist() {
    std::erase(LiveList(), this);
}

void TouchButton::SetOutput(std::string output) {
    if (output.empty()) throw FieldTypeError("output names an axis, a key (Space, Q, E, R) or a button");
    m_output = std::move(output);
}

void TouchButton::Down(const PointerEvent&) {
    Key key;
    // A second finger on the same button makes the count 2 and sends no further tap.
    if (!tap || !interactable || pointers().size() != 1 || !Input::KeyFromName(m_output, key)) return;
    if (InputSystem* input = InputSystem::Current()) input->TapKey(key);
}

void TouchButton::Contribute(InputFeed& feed) const {
    if (!held() || !interactable) return;
    Key key;
    // Axis values add up, so held buttons with 1 and -1 on one axis cancel out.
    if (Input::IsAxisName(m_output))
        feed.axes[m_output] += value;
    else if (!Input::KeyFromName(m_output, key))
        feed.buttons[m_output] = true;
    else if (!tap)  // a tapped key went to the input layer when the finger came down
        feed.keys[static_cast<std::size_t>(key)] = true;
}

void TouchButton::Reflect(TypeBuilder<TouchButton>& t) {
    ReflectWidget(t);
    t.Property<std::string>(
        "output", [](TouchButton& b) { return b.output(); },
        [](TouchButton& b, std::string s) { b.SetOutput(std::move(s)); });
    t.Field("value", &TouchButton::value);
    t.Field("tap", &TouchButton::tap);
    t.Property<bool>("held", [](TouchButton& b) { return b.held(); });
}

TB_REGISTER_COMPONENT(TouchButton)

}  // namespace tb
