#pragma once
// The timed levels' trigger volumes: time and coin pickups, the finish, failure volumes and a
// general event volume. Only the driven vehicle's front collider (tag "Front") counts.
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "platform/audio/scene/AudioSourceComponent.h"
#include "platform/physics/scene/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

// Spins in place; the pickups below share it. `pickupSound` chimes through the persistent sound
// effects (the pickup's own object goes inactive at once, and its sound with it).
class SpinningPickup : public Component {
public:
    float rotateSpeed = 100;
    AudioClipAsset pickupSound;
    void Update() override;

private:
    // A frame's turn, kept while the frame's angle stays the same (every fixed-length frame).
    float m_turnDegrees = std::numeric_limits<float>::quiet_NaN();
    glm::quat m_turn{1.0f, 0.0f, 0.0f, 0.0f};
};

class TimerAdd : public SpinningPickup {
    TB_COMPONENT_TYPE(TimerAdd)
public:
    static void Reflect(TypeBuilder<TimerAdd>& t);
    void OnTriggerEnter(Collider& other) override;
};

class CoinsAdd : public SpinningPickup {
    TB_COMPONENT_TYPE(CoinsAdd)
public:
    static void Reflect(TypeBuilder<CoinsAdd>& t);
    void OnTriggerEnter(Collider& other) override;
};

class Trrigered : public Component {
    TB_COMPONENT_TYPE(Trrigered)
public:
    void OnTriggerEnter(Collider& other) override;
};

class LevelFailedElements : public Component {
    TB_COMPONENT_TYPE(LevelFailedElements)
public:
    void OnTriggerEnter(Collider& other) override;
};

class MultipleTriggers : public Component {
    TB_COMPONENT_TYPE(MultipleTriggers)
public:
    SceneEvent Trrigers;
    static void Reflect(TypeBuilder<MultipleTriggers>& t);
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace tb
