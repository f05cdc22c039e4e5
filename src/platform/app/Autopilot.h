#pragma once
// The scenario runner's thumbs: drives the vehicle in use, or walks the walking character,
// towards a target through the "Horizontal" and "Vertical" axes only, so physics, fuel burn and
// triggers all happen as they would for a player.
#include <string>

namespace tb {

class GameObject;

class Autopilot {
public:
    // One frame's steering; true once the target is within reach (3 m driving, 1 m walking).
    bool Step(GameObject& target, bool walking, std::string& error);
    // Lets go of the axes, if it ever held them: a player's fingers on a playing game must not
    // be overruled by a stop that follows no drive (a live script's failed line).
    void Stop();

private:
    bool DriveStep(GameObject& target, std::string& error);
    bool WalkStep(GameObject& target, std::string& error);

    double m_stuckSince = -1;    // unscaled time the vehicle last stood still under throttle
    double m_reverseUntil = -1;  // backing out of a stuck spot until this time
    float m_reverseSteer = 0;
    bool m_engaged = false;  // it has set the axes since the last stop
};

}  // namespace tb
