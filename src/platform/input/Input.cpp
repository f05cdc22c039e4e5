/*
 * Merges four input feeds into one snapshot a frame, which game code reads through static calls.
 * BeginFrame keeps the last keys and buttons before building new ones, and the Down queries
 * compare the two, so it must run once a frame. Taps stay outside that snapshot: Key adds them
 * during a fixed step, and PhysicsStep uses them up.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/time/Time.h"

namespace tb {

namespace {
InputSystem* g_input = nullptr;
constexpr std::string_view kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

float AxisOf(const InputFeed& feed, std::string_view axis) {
    auto it = feed.axes.find(axis);
    return it == feed.axes.end() ? 0.0f : it->second;
}
}  // namespace

bool Input::IsAxisName(std::string_view axis) {
    return std::find(std::begin(kAxes), std::end(kAxes), axis) != std::end(kAxes);
}

// Names match by exact case; on false, `key` keeps whatever the caller had in it.
bool Input::KeyFromName(std::string_view name, Key& key) {
    if (name == "Q")
        key = Key::Q;
    else if (name == "E")
        key = Key::E;
    else if (name == "Space")
        key = Key::Space;
    else if (name == "R")
        key = Key::R;
    else
        return false;
    return true;
}

float Input::GetAxis(std::string_view axis) {
    return g_input ? g_input->Axis(axis) : 0.0f;
}
bool Input::GetKey(Key key) {
    return g_input && g_input->Key(key);
}
bool Input::GetKeyDown(Key key) {
    return g_input && g_input->KeyDown(key);
}
bool Input::GetButton(std::string_view button) {
    return g_input && g_input->Button(button);
}
bool Input::GetButtonDown(std::string_view button) {
    return g_input && g_input->ButtonDown(button);
}

InputSystem::InputSystem(World& world) : m_world(world) {
    // Systems stack: destroying this one brings the earlier one back, so they must go in reverse
    // order of construction or g_input is left pointing at a destroyed system.
    m_previous = g_input;
    g_input = this;
    m_world.AddSystem(this);
}

InputSystem::~InputSystem() {
    m_world.RemoveSystem(this);
    g_input = m_previous;
}

InputSystem* InputSystem::Current() {
    return g_input;
}

void InputSystem::BeginFrame() {
    // Copied before m_held is rebuilt below; afterwards both would be equal and KeyDown would
    // never be true.
    m_wasHeld = m_held;
    m_wasButtons = m_buttons;
    for (std::string_view axis : kAxes) {
        // A script overrides.
        auto scripted = m_script.axes.find(axis);
        // A scripted entry wins even at 0. Without one, touch 0.3, keyboard -1 and pad 0.5 give
        // -1.
        float value = 0;
        if (scripted != m_script.axes.end()) {
            value = scripted->second;
        } else {
            // Otherwise the strongest of touch, keyboard and pad wins: a resting stick does not
            // cancel a held key.
            for (const InputFeed* feed : {&m_touch, &m_keyboard, &m_pad})
                if (const float v = AxisOf(*feed, axis); std::abs(v) > std::abs(value)) value = v;
        }
        // Found without a string made for the look-up: only the first frame adds the axis.
        auto slot = m_axes.find(axis);
        if (slot == m_axes.end()) slot = m_axes.emplace(std::string(axis), 0.0f).first;
        slot->second = std::isfinite(value) ? value : 0.0f;
    }
    for (std::size_t i = 0; i < m_held.size(); ++i)
        m_held[i] = m_keyboard.keys[i] || m_touch.keys[i] || m_pad.keys[i] || m_script.keys[i];
    m_buttons.clear();
    for (const InputFeed* feed : {&m_keyboard, &m_touch, &m_pad})
        for (const auto& [name, down] : feed->buttons)
            if (down) m_buttons[name] = true;
    for (auto it = m_scriptButtonPulses.begin(); it != m_scriptButtonPulses.end();) {
        // A pulse of 2 presses the button and drops to 1; the next frame finds 1, leaves it up and
        // erases the entry. Pressing again in between restores 2, so the button stays held with no
        // second ButtonDown.
        if (it->second == 2) m_buttons[it->first] = true;
        if (--it->second <= 0)
            it = m_scriptButtonPulses.erase(it);
        else
            ++it;
    }
}

bool InputSystem::Key(tb::Key key) const {
    const std::size_t i = Index(key);
    // Outside a fixed step a pending tap is invisible, and KeyDown never reports it.
    return m_held[i] || (Time::inFixedStep() && m_taps[i] > 0);
}

// After the step's FixedUpdates, where the vehicles read their keys: this step had the tap.
void InputSystem::PhysicsStep() {
    for (int& taps : m_taps)
        if (taps > 0) --taps;
}

void InputSystem::EndFrame() {
    // A frame that has time but runs no physics step keeps its taps for a later step.
    if (Time::deltaTime() == 0) m_taps.fill(0);
}

float InputSystem::Axis(std::string_view axis) const {
    auto it = m_axes.find(axis);
    return it == m_axes.end() ? 0.0f : it->second;
}

bool InputSystem::Button(std::string_view name) const {
    auto it = m_buttons.find(name);
    return it != m_buttons.end() && it->second;
}

bool InputSystem::ButtonDown(std::string_view name) const {
    auto now = m_buttons.find(name);
    if (now == m_buttons.end() || !now->second) return false;
    auto before = m_wasButtons.find(name);
    return before == m_wasButtons.end() || !before->second;
}

}  // namespace tb
