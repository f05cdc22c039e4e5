#pragma once
// The free-look rig: orbits its `follow` target on three stacked rings (top, middle, bottom,
// each a height above the target and a radius) and aims at `lookAt` (the follow target when
// unset). `xAxis` is the heading around the target in degrees (wrapped to -180..180), added
// to the target's own yaw when `bindToTarget` is on, so 0 sits behind a vehicle; `yAxis`
// runs 0 (bottom ring) through 0.5 (middle) to 1 (top). `damping` is the time in seconds the
// rig takes to close most of the gap to where it should be (0: rigid).
#include "platform/rig/VirtualCamera.h"

namespace tb {

struct Orbit {
    float height = 0.0f;
    float radius = 0.0f;
};

class FreeLookCamera : public VirtualCameraBase {
    TB_COMPONENT_TYPE(FreeLookCamera)
public:
    Ref<GameObject> follow;
    Ref<GameObject> lookAt;
    float xAxis = 0.0f;
    float yAxis = 0.5f;
    Orbit topRig{4.5f, 1.75f};
    Orbit middleRig{2.5f, 4.0f};
    Orbit bottomRig{0.4f, 1.3f};
    float damping = 0.3f;
    bool bindToTarget = true;

    static void Reflect(TypeBuilder<FreeLookCamera>& t);

    // What story code calls when the player changes vehicle.
    void SetFollow(GameObject* target) { follow = Ref<GameObject>(target); }
    void SetLookAt(GameObject* target) { lookAt = Ref<GameObject>(target); }

    // The ring at `yAxis` (linear between neighbouring rings).
    Orbit OrbitAt(float y) const;
    // Where the rig wants to be this frame, before damping.
    glm::vec3 DesiredPosition() const;

    CameraPose UpdatePose(float dt, bool snap) override;

private:
    glm::vec3 m_position{0.0f};
};

}  // namespace tb
