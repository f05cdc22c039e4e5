// The page's mouse and finger events onto the UI's finger path. Fingers come as touch events
// only: the page prevents the browser's mouse copies of a touch, so a finger never counts twice.
#include "platform/app/PointerEvents.h"

#include "platform/render/Window.h"
#include "platform/render/web/WebEvent.h"
#include "platform/ui/UiSystem.h"

namespace tb {

void ForwardPointerEvent(UiSystem& ui, const Window& window, const SDL_Event& event) {
    const WebEvent& e = event.web;
    switch (e.type) {
        case WebEventType::MouseDown:
        case WebEventType::MouseUp:
        case WebEventType::MouseMove: {
            // CSS pixels; the UI lays out in drawable pixels.
            const glm::vec2 size = window.Size(), drawable = window.DrawableSize();
            const glm::vec2 scale = size.x > 0 && size.y > 0 ? drawable / size : glm::vec2(1);
            const TouchPhase phase = e.type == WebEventType::MouseDown ? TouchPhase::Down
                                     : e.type == WebEventType::MouseUp ? TouchPhase::Up
                                                                       : TouchPhase::Move;
            ui.Touch(kMousePointer, phase, e.x * scale.x, e.y * scale.y);
            return;
        }
        case WebEventType::FingerDown:
        case WebEventType::FingerMove:
        case WebEventType::FingerUp: {
            const TouchPhase phase = e.type == WebEventType::FingerDown ? TouchPhase::Down
                                     : e.type == WebEventType::FingerUp ? TouchPhase::Up
                                                                        : TouchPhase::Move;
            ui.TouchNormalized(e.pointer, phase, e.x, e.y);
            return;
        }
    }
}

// The page's keys feed the driving names only (KeyboardFeed); its menus take fingers.
void ForwardMenuKey(UiSystem&, const SDL_Event&) {}

}  // namespace tb
