#pragma once
// Window mouse and finger events onto the UI's finger path. SDL's own touch-to-mouse copies are
// dropped, so a finger never counts twice.
union SDL_Event;

namespace tb {

class UiSystem;
class Window;

void ForwardPointerEvent(UiSystem& ui, const Window& window, const SDL_Event& event);

}  // namespace tb
