#include "platform/input/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>

#include <fmt/format.h>

#include "platform/input/Gamepads.h"
#include "platform/log/Log.h"

namespace tb {

namespace {

// Our pad names are SDL's own, so SDL's names for its enums map them; what we do not map (guide,
// the stick clicks) has no match and is ignored.
bool ToButton(Uint8 sdl, PadButton& out) {
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(sdl));
    return name && Gamepads::ButtonFromName(name, out);
}

bool ToAxis(Uint8 sdl, PadAxis& out) {
    const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(sdl));
    return name && Gamepads::AxisFromName(name, out);
}

}  // namespace

SdlGamepads::~SdlGamepads() {
    for (const auto& [id, controller] : m_open) SDL_GameControllerClose(controller);
    if (m_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::Start(std::string& error) {
    if (m_started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = fmt::format("gamepads: none can be used ({})", SDL_GetError());
        return false;
    }
    m_started = true;
    return true;
}

void SdlGamepads::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Added(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            Removed(e.cdevice.which);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            PadAxis axis;
            if (!m_open.count(e.caxis.which) || !ToAxis(e.caxis.axis, axis)) return;
            // -32768..32767: the negative side reaches -1 a step further out.
            const float v = static_cast<float>(e.caxis.value) / (e.caxis.value < 0 ? 32768.0f : 32767.0f);
            m_pads.SetAxis(e.caxis.which, axis, v);
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton button;
            if (!m_open.count(e.cbutton.which) || !ToButton(e.cbutton.button, button)) return;
            m_pads.SetButton(e.cbutton.which, button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        }
        default:
            return;
    }
}

// `which` of an added device is its device index; of every later event, its instance id.
void SdlGamepads::Added(int deviceIndex) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0 || m_open.count(instance)) return;  // SDL may report one already open
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Write(fmt::format("gamepad {}: cannot be opened ({})", deviceIndex, SDL_GetError()));
        return;
    }
    m_open[instance] = controller;
    m_pads.Connect(instance);
    const char* name = SDL_GameControllerName(controller);
    Log::Write(fmt::format("gamepad connected: {}", name ? name : "unnamed"));
}

void SdlGamepads::Removed(int instance) {
    auto it = m_open.find(instance);
    if (it == m_open.end()) return;
    SDL_GameControllerClose(it->second);
    m_open.erase(it);
    m_pads.Disconnect(instance);
    Log::Write("gamepad disconnected");
}

}  // namespace tb
