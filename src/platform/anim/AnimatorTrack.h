#pragma once
// One moving part of an Animator: the local pose of its object while a boolean parameter is
// false (off) and while it is true (on). Its Animator drives it; on its own it does nothing.
//
// The pose is a blend between the two, at `weight` 0 (off) to 1 (on). A change of parameter
// eases the weight from wherever it is to the other end over `blendTime` seconds of game
// time, so a door reversed half-way swings back from where it stands. Rotations blend along
// the shorter arc, so keep off and on within 180 degrees of each other. A channel whose off
// and on values are equal (position, or rotation) is left as the object was placed, so a
// hinge need not repeat its position.
#include <string>

#include <glm/glm.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class AnimatorTrack : public Component {
    TB_COMPONENT_TYPE(AnimatorTrack)
public:
    std::string parameter;
    glm::vec3 offPosition{0.0f};
    glm::vec3 offRotation{0.0f};  // Euler degrees
    glm::vec3 onPosition{0.0f};
    glm::vec3 onRotation{0.0f};
    float blendTime = 1.0f;  // 0 snaps

    static void Reflect(TypeBuilder<AnimatorTrack>& t);

    float weight() const { return m_weight; }
    bool moving() const { return m_moving; }

    // Driven by the Animator.
    void Snap(bool on);
    void Retarget(bool on);
    void Advance(float dt);

private:
    void Apply();

    float m_weight = 0.0f;
    float m_from = 0.0f;  // weight when the current blend began
    float m_elapsed = 0.0f;
    bool m_on = false;
    bool m_moving = false;
};

}  // namespace tb
