#pragma once
// The scenario runner's thumbs: drives the vehicle in use, or walks the walking character,
// towards a target through the "Horizontal" and "Vertical" axes only, so physics, fuel burn and
// triggers all happen as they would for a player.
#include <string>

#include <glm/vec3.hpp>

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
    glm::vec3 AimPoint(glm::vec3 position, glm::vec3 goal, float speed) const;

    double m_stuckSince = -1;    // unscaled time the vehicle last stood still under throttle
    double m_reverseUntil = -1;  // backing out of a stuck spot until this time
    float m_reverseSteer = 0;
    bool m_engaged = false;  // it has set the axes since the last stop
    // Where this drive began: the vehicle keeps to the line from there to the target, as a
    // driver keeps to the middle of a causeway rather than cutting across towards its end.
    bool m_legStarted = false;
    glm::vec3 m_legStart{0.0f};
    bool m_haveReached = false;  // the last drive reached its target, here
    glm::vec3 m_reached{0.0f};
};

}  // namespace tb
