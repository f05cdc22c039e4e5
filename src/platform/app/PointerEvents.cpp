/*
 * Translates SDL events into calls on the UI. Mouse positions are first scaled to drawable pixels,
 * while finger positions are passed on as SDL gives them, normalized. Menu keys take a separate
 * path and become navigation moves. No state is kept between events, and event types not handled
 * here are dropped.
 */
#include "platform/app/PointerEvents.h"

#include <SDL.h>

#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"

namespace tb {

namespace {
// Mouse positions come in window units; the UI lays out in drawable pixels.
glm::vec2 ToDrawable(const Window& window, int x, int y) {
    const glm::vec2 size = window.Size(), drawable = window.DrawableSize();
    // On a high-density screen an 800x600 window may have a 1600x1200 drawable: the scale is then
    // 2 and a click at 100,50 lands at 200,100. A window of no size keeps scale 1, which avoids a
    // division by zero.
    const glm::vec2 scale = size.x > 0 && size.y > 0 ? drawable / size : glm::vec2(1);
    return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * scale;
}
}  // namespace

void ForwardPointerEvent(UiSystem& ui, const Window& window, const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            const glm::vec2 p = ToDrawable(window, e.button.x, e.button.y);
            ui.Touch(kMousePointer, e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Down : TouchPhase::Up, p.x, p.y);
            return;
        }
        case SDL_MOUSEMOTION: {
            // Motion has no button filter, so the UI also hears of moves made with no button held.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            const glm::vec2 p = ToDrawable(window, e.motion.x, e.motion.y);
            ui.Touch(kMousePointer, TouchPhase::Move, p.x, p.y);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The id's mask below keeps the low 30 bits, so the cast to int can neither overflow
            // nor turn negative.
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Down
                                     : e.type == SDL_FINGERUP ? TouchPhase::Up
                                                              : TouchPhase::Move;
            // Finger ids are 64-bit and may be large; the UI keys fingers by small ints.
            ui.TouchNormalized(static_cast<int>(e.tfinger.fingerId & 0x3fffffff), phase, e.tfinger.x, e.tfinger.y);
            return;
        }
        default:
            return;
    }
}

void ForwardMenuKey(UiSystem& ui, const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN) return;
    switch (e.key.keysym.sym) {
        case SDLK_UP:
            return ui.Navigate(NavMove::Up);
        case SDLK_DOWN:
            return ui.Navigate(NavMove::Down);
        case SDLK_LEFT:
            return ui.Navigate(NavMove::Left);
        case SDLK_RIGHT:
            return ui.Navigate(NavMove::Right);
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // SDL sends further key-down events while a key is held. Submit and Back take only the
            // first, so one long press cannot act twice; the arrows let the repeats through.
            if (e.key.repeat == 0) ui.Navigate(NavMove::Submit);
            return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (e.key.repeat == 0) ui.Navigate(NavMove::Back);
            return;
        default:
            return;
    }
}

}  // namespace tb
