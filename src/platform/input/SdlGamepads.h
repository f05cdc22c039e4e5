#pragma once
// SDL's game controllers onto Gamepads: controllers are opened as SDL reports them plugged in
// (those present at the start included) and closed as they go; their axis and button events
// become Gamepads calls by controller instance id. The same in the browser build, where SDL's
// joystick driver reads the page's Gamepad API and a pad with the "standard" layout is a
// game controller.
#include <map>
#include <string>

union SDL_Event;
struct _SDL_GameController;

namespace tb {

class Gamepads;

class SdlGamepads {
public:
    explicit SdlGamepads(Gamepads& pads) : m_pads(pads) {}
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Starts SDL's controller subsystem; false, with `error`, when there is none (the game
    // goes on with keyboard and touch).
    bool Start(std::string& error);
    // Every window event goes here; the ones that are not a controller's are ignored.
    void Handle(const SDL_Event& event);
    int open() const { return static_cast<int>(m_open.size()); }

private:
    void Added(int deviceIndex);
    void Removed(int instance);

    Gamepads& m_pads;
    std::map<int, _SDL_GameController*> m_open;  // by instance id
    bool m_started = false;
};

}  // namespace tb
