// The browser build's window passes on no SDL events, so there is nothing to forward here.
#include "platform/app/PointerEvents.h"

namespace tb {

void ForwardPointerEvent(UiSystem&, const Window&, const SDL_Event&) {}

}  // namespace tb
