#pragma once
// How long a windowed start takes, for --boot-timing: from the process's start to the window,
// to the first frame on screen, and to the first frame after which the scene the start scene
// hands over to accepts a tap. That last one is the menu loaded, a frame of its own drawn and
// shown (a frame the loop leaves undrawn shows nothing new), and a button in the UI's layout
// that a finger at its centre would reach, enabled and interactable (ad covers are not
// counted: they come and go with the ad network). The run then quits.
#include <chrono>
#include <optional>
#include <string>

namespace tb {

class UiSystem;
class World;

class BootTiming {
public:
    using Clock = std::chrono::steady_clock;
    void WindowOpened() { m_window = Clock::now(); }
    // After each frame of the loop, and whether it was drawn and shown. True once the
    // handed-over scene accepts a tap: the line is printed then.
    bool FrameShown(World& world, UiSystem& ui, bool drawn);
    // "boot timing: ..." with the three times in milliseconds.
    std::string Line(const std::string& scene) const;

private:
    static bool AcceptsTap(UiSystem& ui);
    std::optional<Clock::time_point> m_window, m_firstFrame, m_tappable;
    std::optional<std::string> m_startScene;
    int m_handedOverFrames = 0;  // frames shown of the scene after the start scene
};

}  // namespace tb
