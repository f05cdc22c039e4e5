#pragma once
// Plain ids and descriptions through which components drive the physics world. Nothing here
// knows Bullet. Ids are handed out in creation order and never reused, so the same scene
// built the same way gets the same ids (events and iteration are ordered by them).
#include <cstdint>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tb {

enum class BodyId : std::uint32_t { None = 0 };
enum class ColliderId : std::uint32_t { None = 0 };
enum class WheelId : std::uint32_t { None = 0 };
enum class JointId : std::uint32_t { None = 0 };
enum class CharacterId : std::uint32_t { None = 0 };

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr float kFixedStep = 0.02f;

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class BodyType { Static, Kinematic, Dynamic };

struct BodyDesc {
    BodyType type = BodyType::Dynamic;
    Pose pose;                     // the body's pivot (its object's transform)
    float mass = 1.0f;             // kg; ignored unless dynamic
    glm::vec3 centreOfMass{0.0f};  // in the body's own coordinates
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool useGravity = true;
    bool neverSleep = false;
    std::uint64_t userId = 0;
};

// Full edge lengths, as a box collider's size.
struct BoxShape {
    glm::vec3 size{1.0f};
};
struct SphereShape {
    float radius = 0.5f;
};
// Height is the full length including both caps; axis 0 = X, 1 = Y, 2 = Z.
struct CapsuleShape {
    float radius = 0.5f;
    float height = 2.0f;
    int axis = 1;
};
// Static bodies only. The data is copied.
struct MeshShape {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};
// Static bodies only. `heights` is NOT copied and must outlive the collider. Sample
// [z * width + x] lies at local (x * spacing.x, height, z * spacing.y); each quad is split
// along its (x, z) - (x + 1, z + 1) diagonal.
struct HeightfieldShape {
    const float* heights = nullptr;
    int width = 0;
    int depth = 0;
    glm::vec2 spacing{1.0f};
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
};
using Shape = std::variant<BoxShape, SphereShape, CapsuleShape, MeshShape, HeightfieldShape>;

struct ColliderDesc {
    Shape shape = BoxShape{};
    Pose localPose;  // relative to the body's pivot
    int layer = 0;   // 0..31
    bool trigger = false;
    // Also the multiplier tyres apply to their grip on this surface.
    float friction = 1.0f;
    float restitution = 0.0f;
    std::uint64_t userId = 0;
};

enum class QueryTriggers { UseGlobal, Collide, Ignore };

struct RayHit {
    ColliderId collider = ColliderId::None;
    BodyId body = BodyId::None;
    std::uint64_t colliderUserId = 0;
    std::uint64_t bodyUserId = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

struct RayQuery {
    std::uint32_t layerMask = kAllLayers;
    QueryTriggers triggers = QueryTriggers::UseGlobal;
    BodyId ignoreBody = BodyId::None;
};

enum class TriggerPhase { Enter, Stay, Exit };

struct TriggerEvent {
    TriggerPhase phase = TriggerPhase::Enter;
    ColliderId trigger = ColliderId::None;
    ColliderId other = ColliderId::None;
    BodyId triggerBody = BodyId::None;
    BodyId otherBody = BodyId::None;  // the body the other collider belongs to
    std::uint64_t triggerUserId = 0;
    std::uint64_t otherUserId = 0;
    std::uint64_t otherBodyUserId = 0;
};

struct CollisionEvent {
    ColliderId a = ColliderId::None;  // a < b
    ColliderId b = ColliderId::None;
    BodyId bodyA = BodyId::None;
    BodyId bodyB = BodyId::None;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // from b towards a
    float impulse = 0.0f;    // N s the solver applied over the pair's touching points this step
};

}  // namespace tb
