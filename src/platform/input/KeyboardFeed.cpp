/*
 * Polls SDL's key table and overwrites the feed's entries on each call, so a released key clears
 * itself without any event handling.
 */
#include "platform/input/KeyboardFeed.h"

#include <SDL.h>

namespace tb {

void FeedKeyboard(InputFeed& feed) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    // With no table the feed keeps its previous values.
    if (!k) return;
    auto axis = [&](SDL_Scancode neg1, SDL_Scancode neg2, SDL_Scancode pos1, SDL_Scancode pos2) {
        // Opposite directions cancel: Left with D gives 1 - 1 = 0, while Left with A is still -1.
        return static_cast<float>((k[pos1] || k[pos2]) - (k[neg1] || k[neg2]));
    };
    feed.axes["Horizontal"] = axis(SDL_SCANCODE_LEFT, SDL_SCANCODE_A, SDL_SCANCODE_RIGHT, SDL_SCANCODE_D);
    feed.axes["Vertical"] = axis(SDL_SCANCODE_DOWN, SDL_SCANCODE_S, SDL_SCANCODE_UP, SDL_SCANCODE_W);
    feed.keys[static_cast<std::size_t>(Key::Q)] = k[SDL_SCANCODE_Q];
    feed.keys[static_cast<std::size_t>(Key::E)] = k[SDL_SCANCODE_E];
    feed.keys[static_cast<std::size_t>(Key::Space)] = k[SDL_SCANCODE_SPACE];
    feed.keys[static_cast<std::size_t>(Key::R)] = k[SDL_SCANCODE_R];
    feed.buttons["cfJ09"] = k[SDL_SCANCODE_F];
}

}  // namespace tb
