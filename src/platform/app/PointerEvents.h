#pragma once
// Window mouse, finger and menu key events onto the UI. SDL's own touch-to-mouse copies are
// dropped, so a finger never counts twice.
#include <string_view>

#include "platform/input/NavMove.h"

union SDL_Event;

namespace tb {

class UiSystem;
class Window;

void ForwardPointerEvent(UiSystem& ui, const Window& window, const SDL_Event& event);

// The keyboard's menu keys onto the UI's moves: arrows, Return (or keypad Enter) presses,
// Escape and a phone's back key go back. A key held down repeats its move.
void ForwardMenuKey(UiSystem& ui, const SDL_Event& event);
// The same by the key's name (Up, Down, Left, Right, Return, Escape); false for another name.
bool MenuKeyFromName(std::string_view name, NavMove& out);

}  // namespace tb
