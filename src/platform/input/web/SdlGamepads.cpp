// The browser build has no SDL controller events: pads reach it through scenario scripts only.
#include "platform/input/SdlGamepads.h"

namespace tb {

SdlGamepads::~SdlGamepads() = default;

bool SdlGamepads::Start(std::string& error) {
    error = "gamepads: not read in the browser build";
    return false;
}

void SdlGamepads::Handle(const SDL_Event&) {}
void SdlGamepads::Added(int) {}
void SdlGamepads::Removed(int) {}

}  // namespace tb
