#pragma once
// Game controllers onto the input layer's names, and onto the UI's menu moves. The SDL side
// (SdlGamepads.h) and scenario scripts both feed pads here by id, so a script drives the same
// mapping a player's pad does:
//   left stick X            -> "Horizontal" (analogue, past a dead zone)
//   right trigger - left    -> "Vertical" (forward / back and brake, as the keyboard's up and
//                              down keys)
//   A -> "cfJ09" (use, get in or out)      X -> Space (brake, held)
//   LB -> Q tapped (4x4)   RB -> E tapped (ABS)   Y -> R (reset)
// and for menus: d-pad or left stick pushed past half way -> a move, A -> press, B or
// Start -> back (in a level: pause). Several pads add up as several sources do: the strongest
// axis wins, a key held on any pad is held.
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/NavMove.h"

namespace tb {

enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class Gamepads {
public:
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kTriggerDeadZone = 0.08f;

    // Writes `input`'s pad feed and taps its keys; `input` must outlive this.
    explicit Gamepads(InputSystem& input);
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Hears the menu moves (the UI system's Navigate); empty: dropped.
    void SetNavSink(std::function<void(NavMove)> sink) { m_nav = std::move(sink); }

    // A pad that is not connected is connected by its first axis or button.
    void Connect(int pad);
    // Whatever it held is let go.
    void Disconnect(int pad);
    // Sticks -1..1 (y down), triggers 0..1, before the dead zone; values outside are clamped.
    void SetAxis(int pad, PadAxis axis, float value);
    void SetButton(int pad, PadButton button, bool down);
    // Down now and up at the FrameDone after the next frame, as a quick tap; a button still
    // down from an earlier tap is let go first, so two taps are two presses.
    void Tap(int pad, PadButton button);
    // After each frame.
    void FrameDone();
    int connected() const { return static_cast<int>(m_pads.size()); }

    // SDL's names: "a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder",
    // "dpup", "dpdown", "dpleft", "dpright"; "leftx", "lefty", "rightx", "righty",
    // "lefttrigger", "righttrigger".
    static bool ButtonFromName(std::string_view name, PadButton& out);
    static bool AxisFromName(std::string_view name, PadAxis& out);
    // 0 inside the dead zone, then rising evenly to 1 at full travel, sign kept.
    static float DeadZone(float value, float zone);

private:
    struct Pad {
        std::array<float, static_cast<std::size_t>(PadAxis::Count)> axes{};
        std::array<bool, static_cast<std::size_t>(PadButton::Count)> buttons{};
        int stickX = 0, stickY = 0;  // the stick's menu direction now: -1, 0 or 1
    };
    Pad& Get(int pad);
    void StickMoves(Pad& pad);
    void Nav(NavMove move) const;
    void Publish();

    InputSystem& m_input;
    std::map<int, Pad> m_pads;
    std::function<void(NavMove)> m_nav;
    struct Tapped {
        int pad;
        PadButton button;
        int frames;  // further FrameDones it stays down through
    };
    std::vector<Tapped> m_tapped;
};

}  // namespace tb
