/*
 * Turns a finger's release inside an interactable, active button into a counted click, then tells
 * the listeners.
 */
#include "platform/ui/Button.h"

#include "platform/scene/World.h"

namespace tb {

void Button::Click() {
    // Counted before any listener runs, so clickCount() read from one includes this click.
    ++m_clicks;
    onClick.Invoke();
    // Copied: a listener may add another.
    const auto listeners = m_listeners;
    for (const auto& l : listeners) World::Current().Guard(*this, "onClick", l);
}

void Button::Up(const PointerEvent& e) {
    if (e.phase == TouchPhase::Up && e.inside && interactable && isActiveAndEnabled()) Click();
}

void Button::Reflect(TypeBuilder<Button>& t) {
    ReflectWidget(t);
    t.Field("onClick", &Button::onClick);
    t.Op("Click", &Button::Click);
}

TB_REGISTER_COMPONENT(Button)

}  // namespace tb
