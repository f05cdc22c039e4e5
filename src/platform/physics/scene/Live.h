#pragma once
// For the physics components: the running world, caught up with every live component.
#include "platform/physics/scene/PhysicsSystem.h"

namespace tb::physics_detail {

inline PhysicsWorld* FlushedWorld() {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) return nullptr;
    system->Flush();
    return &system->world();
}

}  // namespace tb::physics_detail
