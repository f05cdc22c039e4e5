#include "platform/input/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>

#include <fmt/format.h>

#include "platform/input/Gamepads.h"
#include "platform/log/Log.h"

namespace tb {

namespace {

bool ToButton(Uint8 sdl, PadButton& out) {
    switch (sdl) {
        case SDL_CONTROLLER_BUTTON_A:
            out = PadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = PadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = PadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = PadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = PadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = PadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = PadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = PadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = PadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = PadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = PadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = PadButton::DpadRight;
            return true;
        default:
            return false;
    }
}

bool ToAxis(Uint8 sdl, PadAxis& out) {
    switch (sdl) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = PadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = PadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = PadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = PadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = PadAxis::LeftTrigger;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = PadAxis::RightTrigger;
            return true;
        default:
            return false;
    }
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
