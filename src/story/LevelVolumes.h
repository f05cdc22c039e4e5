#pragma once
// Volumes that end a story level through the story HUD.
#include "platform/physics/scene/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

// A trigger: the walking player reaching it completes the level (a vehicle does not).
class LevelComplete : public Component {
    TB_COMPONENT_TYPE(LevelComplete)
public:
    void OnTriggerEnter(Collider& other) override;
};

// A solid object: any contact with it fails the level.
class LevelFail : public Component {
    TB_COMPONENT_TYPE(LevelFail)
public:
    void OnCollisionEnter(const Collision& collision) override;
};

// A trigger: anything entering it fails the level.
class LevelfailNewMode : public Component {
    TB_COMPONENT_TYPE(LevelfailNewMode)
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace tb
