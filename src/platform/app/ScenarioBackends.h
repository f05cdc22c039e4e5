#pragma once
// What scenario commands need from subsystems that the runner does not own (UI, input, ads,
// autopilot, screenshots). A subsystem fills in its entries when it starts; a command whose
// entry is empty fails the script with exit status 2, naming what is missing.
#include <functional>
#include <string>

namespace tb {

class Component;
class GameObject;

struct ScenarioBackends {
    // Each returns an empty string on success, else the reason the line fails (exit 1); a
    // script that cannot run (an unknown name) throws ScriptError instead (exit 2).
    std::function<std::string(GameObject& target)> press;
    std::function<std::string(GameObject& target, float value)> slide;
    std::function<std::string(const std::string& axis, float value)> axis;
    std::function<std::string(const std::string& key, bool down)> key;
    std::function<std::string(const std::string& button)> button;
    std::function<std::string(const std::string& format, bool ready)> adsReady;
    std::function<std::string(const std::string& format, int count, const std::string& code)> adsFail;
    std::function<std::string(bool reward)> adsFinish;
    std::function<bool(const std::string& counter, long long& value)> sdkCounter;
    // The window's focus as the desktop would change it (`window focus`).
    std::function<std::string(bool focused)> windowFocus;
    // The scripted game controller (`pad`): a button pressed, an axis held, or unplugged
    // (an empty name).
    std::function<std::string(const std::string& button)> padButton;
    std::function<std::string(const std::string& axis, float value)> padAxis;
    std::function<std::string()> padUnplug;
    // A menu key pressed once (`keypress`).
    std::function<std::string(const std::string& key)> keyPress;
    // Called once per frame while the command runs; returns true when the target is reached.
    std::function<bool(GameObject& target, bool walking, std::string& error)> autopilotStep;
    std::function<void()> autopilotStop;
    std::function<std::string(const std::string& file)> screenshot;
    std::function<bool(const GameObject& button)> interactable;  // empty: no UI yet
    // The object whose button shows the focus ring; null when none does.
    std::function<const GameObject*()> focused;
};

ScenarioBackends& Backends();

}  // namespace tb
