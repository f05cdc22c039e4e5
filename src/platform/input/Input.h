#pragma once
// The input layer the game reads: the axes "Horizontal", "Vertical", "Mouse X", "Mouse Y",
// the keys Q, E, Space and R (held, and went down this frame) and named buttons ("cfJ09").
// Keyboard, touch controls, a game controller and scenario scripts all feed the same names.
//
// A key can also be tapped (an on-screen switch such as 4x4): it then reads as held in exactly
// one physics step, the next one, however many steps the frames around it run. Taps made
// while the game gets no time (paused, or behind an ad) are dropped at the frame's end, as a
// key held and let go meanwhile would have done nothing.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "platform/scene/World.h"

namespace tb {

enum class Key { Q, E, Space, R, Count };

class Input {
public:
    static float GetAxis(std::string_view axis);
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetButton(std::string_view button);
    static bool GetButtonDown(std::string_view button);

    static bool IsAxisName(std::string_view axis);
    static bool KeyFromName(std::string_view name, Key& key);
};

// A source of input; the input system combines every source once a frame.
struct InputFeed {
    std::map<std::string, float, std::less<>> axes;  // a missing axis reads 0
    std::array<bool, static_cast<std::size_t>(Key::Count)> keys{};
    std::map<std::string, bool, std::less<>> buttons;
};

class InputSystem : public EngineSystem {
public:
    explicit InputSystem(World& world);
    ~InputSystem() override;
    static InputSystem* Current();

    // Sources write here between frames; the frame's state is taken at its start.
    InputFeed& keyboard() { return m_keyboard; }
    InputFeed& touch() { return m_touch; }
    InputFeed& script() { return m_script; }
    InputFeed& pad() { return m_pad; }
    // Scripted axes hold their value until changed; a scripted button goes down in the next
    // frame and up in the one after.
    void PressScriptButton(const std::string& name) { m_scriptButtonPulses[name] = 2; }
    // Several taps before a step read as held in as many steps in a row.
    void TapKey(tb::Key key) { ++m_taps[Index(key)]; }

    void BeginFrame() override;
    void PhysicsStep() override;
    void EndFrame() override;

    float Axis(std::string_view axis) const;
    bool Key(tb::Key key) const;
    bool KeyDown(tb::Key key) const { return m_held[Index(key)] && !m_wasHeld[Index(key)]; }
    bool Button(std::string_view name) const;
    bool ButtonDown(std::string_view name) const;

private:
    static std::size_t Index(tb::Key k) { return static_cast<std::size_t>(k); }
    World& m_world;
    InputFeed m_keyboard, m_touch, m_pad, m_script;
    std::map<std::string, int, std::less<>> m_scriptButtonPulses;
    std::map<std::string, float, std::less<>> m_axes;
    std::array<bool, static_cast<std::size_t>(Key::Count)> m_held{}, m_wasHeld{};
    std::array<int, static_cast<std::size_t>(Key::Count)> m_taps{};
    std::map<std::string, bool, std::less<>> m_buttons, m_wasButtons;
    InputSystem* m_previous = nullptr;
};

}  // namespace tb
