#pragma once
// Scene-level physics queries for game code. They see the world as of the last step, with
// every collider enabled since then included; they hit triggers unless that is switched off.
#include "platform/physics/scene/Collider.h"
#include "platform/scene/Value.h"

namespace tb {

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    // The object that owns the hit collider's rigid body, or the collider's own object.
    GameObject* gameObject = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    static constexpr LayerMask kAllLayers{0xFFFFFFFFu};
    // The closest hit along the ray within maxDistance on the mask's layers.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                        RaycastHit& hit);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = 1.0e5f) {
        return Raycast(origin, direction, maxDistance, kAllLayers, hit);
    }
    static bool Linecast(const glm::vec3& from, const glm::vec3& to, RaycastHit& hit, LayerMask mask = kAllLayers);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
};

}  // namespace tb
