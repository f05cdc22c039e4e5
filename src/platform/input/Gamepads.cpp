/*
 * Keeps the state of each connected pad and turns it into input in two ways. Held controls are
 * merged over all pads by Publish, which rewrites the input system's pad feed after a change. Menu
 * moves and the shoulder keys instead fire once, at the moment of the press or push. FrameDone
 * must run after each frame, or tapped buttons stay down.
 */
#include "platform/input/Gamepads.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tb {

namespace {

constexpr std::pair<std::string_view, PadButton> kButtons[] = {
    {"a", PadButton::A},
    {"b", PadButton::B},
    {"x", PadButton::X},
    {"y", PadButton::Y},
    {"back", PadButton::Back},
    {"start", PadButton::Start},
    {"leftshoulder", PadButton::LeftShoulder},
    {"rightshoulder", PadButton::RightShoulder},
    {"dpup", PadButton::DpadUp},
    {"dpdown", PadButton::DpadDown},
    {"dpleft", PadButton::DpadLeft},
    {"dpright", PadButton::DpadRight},
};
constexpr std::pair<std::string_view, PadAxis> kAxes[] = {
    {"leftx", PadAxis::LeftX},
    {"lefty", PadAxis::LeftY},
    {"rightx", PadAxis::RightX},
    {"righty", PadAxis::RightY},
    {"lefttrigger", PadAxis::LeftTrigger},
    {"righttrigger", PadAxis::RightTrigger},
};

// A stick pushed past half way is a menu move; it must come back under a third before the
// next, so a stick resting near the threshold does not flutter.
constexpr float kMovePush = 0.5f;
constexpr float kMoveRelease = 0.3f;

// Enumerators index the pad arrays directly, so PadAxis and PadButton must count up from 0 with
// Count last.
std::size_t I(PadAxis a) {
    return static_cast<std::size_t>(a);
}
std::size_t I(PadButton b) {
    return static_cast<std::size_t>(b);
}
std::size_t I(Key k) {
    return static_cast<std::size_t>(k);
}

// Between the two thresholds the old direction stands: from rest 0.4 gives 0, 0.6 gives 1, back at
// 0.4 it is still 1, and 0.25 gives 0.
int StickDirection(float value, int was) {
    if (value >= kMovePush) return 1;
    if (value <= -kMovePush) return -1;
    return std::abs(value) < kMoveRelease ? 0 : was;
}

}  // namespace

Gamepads::Gamepads(InputSystem& input) : m_input(input) {}

bool Gamepads::ButtonFromName(std::string_view name, PadButton& out) {
    for (const auto& [n, b] : kButtons)
        if (n == name) {
            out = b;
            return true;
        }
    return false;
}

bool Gamepads::AxisFromName(std::string_view name, PadAxis& out) {
    for (const auto& [n, a] : kAxes)
        if (n == name) {
            out = a;
            return true;
        }
    return false;
}

float Gamepads::DeadZone(float value, float zone) {
    if (!std::isfinite(value)) return 0.0f;
    const float magnitude = std::min(std::abs(value), 1.0f);
    if (magnitude <= zone) return 0.0f;
    // With a zone of 0.2, -0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, returned as -0.5. A zone of 1
    // never gets here, so the divisor is not zero.
    return std::copysign((magnitude - zone) / (1.0f - zone), value);
}

void Gamepads::Connect(int pad) {
    Get(pad);
}

void Gamepads::Disconnect(int pad) {
    // A tap left in the list would make FrameDone release it through Get, which would connect the
    // pad again.
    std::erase_if(m_tapped, [&](const Tapped& t) { return t.pad == pad; });
    if (m_pads.erase(pad) > 0) Publish();
}

Gamepads::Pad& Gamepads::Get(int pad) {
    // Creates a centred pad with nothing pressed on first use.
    return m_pads[pad];
}

void Gamepads::SetAxis(int pad, PadAxis axis, float value) {
    Pad& p = Get(pad);
    const bool trigger = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
    // NaN would pass through std::clamp unchanged, so a value that is not finite counts as at
    // rest.
    value = std::isfinite(value) ? std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f) : 0.0f;
    p.axes[I(axis)] = value;
    if (axis == PadAxis::LeftX || axis == PadAxis::LeftY) StickMoves(p);
    Publish();
}

void Gamepads::StickMoves(Pad& p) {
    const int x = StickDirection(p.axes[I(PadAxis::LeftX)], p.stickX);
    const int y = StickDirection(p.axes[I(PadAxis::LeftY)], p.stickY);
    // Fires only when the direction changes, so a stick held over makes one move, not one per axis
    // report.
    if (x != 0 && x != p.stickX) Nav(x > 0 ? NavMove::Right : NavMove::Left);
    if (y != 0 && y != p.stickY) Nav(y > 0 ? NavMove::Down : NavMove::Up);
    p.stickX = x;
    p.stickY = y;
}

void Gamepads::SetButton(int pad, PadButton button, bool down) {
    Pad& p = Get(pad);
    // The old state tells a new press from a repeated report of a button already down.
    const bool was = std::exchange(p.buttons[I(button)], down);
    if (down && !was) {
        switch (button) {
            // The switches flip once per press, as their on-screen pads do.
            case PadButton::LeftShoulder:
                m_input.TapKey(Key::Q);
                break;
            case PadButton::RightShoulder:
                m_input.TapKey(Key::E);
                break;
            case PadButton::DpadUp:
                Nav(NavMove::Up);
                break;
            case PadButton::DpadDown:
                Nav(NavMove::Down);
                break;
            case PadButton::DpadLeft:
                Nav(NavMove::Left);
                break;
            case PadButton::DpadRight:
                Nav(NavMove::Right);
                break;
            case PadButton::A:
                Nav(NavMove::Submit);
                break;
            case PadButton::B:
            case PadButton::Start:
                Nav(NavMove::Back);
                break;
            default:
                break;
        }
    }
    Publish();
}

void Gamepads::Tap(int pad, PadButton button) {
    // The earlier tap's entry goes first, or its release would cut the new tap short.
    std::erase_if(m_tapped, [&](const Tapped& t) { return t.pad == pad && t.button == button; });
    if (Get(pad).buttons[I(button)]) SetButton(pad, button, false);
    SetButton(pad, button, true);
    m_tapped.push_back({pad, button, 0});
}

void Gamepads::FrameDone() {
    // Letting go runs no menu move, so nothing taps while the list is walked.
    for (auto it = m_tapped.begin(); it != m_tapped.end();) {
        // A count of 0 lets go at this call; a count of 2 would last through two calls and let go
        // at the third.
        if (it->frames-- > 0) {
            ++it;
            continue;
        }
        SetButton(it->pad, it->button, false);
        it = m_tapped.erase(it);
    }
}

void Gamepads::Nav(NavMove move) const {
    if (m_nav) m_nav(move);
}

// Works everything out anew from all pads, so with none connected the feed goes back to zero and
// released.
void Gamepads::Publish() {
    InputFeed& feed = m_input.pad();
    float steer = 0.0f, drive = 0.0f;
    bool use = false, brake = false, reset = false;
    for (const auto& [id, p] : m_pads) {
        const float s = DeadZone(p.axes[I(PadAxis::LeftX)], kStickDeadZone);
        // Both triggers work against each other: right at 1 and left at 0.54 give 1 - 0.5 = 0.5.
        const float d = DeadZone(p.axes[I(PadAxis::RightTrigger)], kTriggerDeadZone) -
                        DeadZone(p.axes[I(PadAxis::LeftTrigger)], kTriggerDeadZone);
        // The stronger pad wins with its sign, so -0.7 beats 0.5; on a tie the lower pad id keeps
        // it.
        if (std::abs(s) > std::abs(steer)) steer = s;
        if (std::abs(d) > std::abs(drive)) drive = d;
        use = use || p.buttons[I(PadButton::A)];
        brake = brake || p.buttons[I(PadButton::X)];
        reset = reset || p.buttons[I(PadButton::Y)];
    }
    feed.axes["Horizontal"] = steer;
    feed.axes["Vertical"] = drive;
    feed.keys[I(Key::Space)] = brake;
    feed.keys[I(Key::R)] = reset;
    feed.buttons["cfJ09"] = use;
}

}  // namespace tb
