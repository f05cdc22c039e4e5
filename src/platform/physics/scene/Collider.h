#pragma once
// Colliders. A collider belongs to the nearest rigid body on its object or a parent; without
// one it is static. Its object's layer and tag are the collider's. Shapes are measured in the
// collider's object's coordinates (its world scale applies) around `center`.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Array.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
    TB_COMPONENT_TYPE(Collider)
public:
    static void Reflect(TypeBuilder<Collider>& t);

    bool isTrigger = false;
    // Also what tyres multiply their grip by on this surface.
    float friction = 0.6f;
    float bounciness = 0.0f;
    glm::vec3 center{0.0f};

    // The rigid body it moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    ColliderId colliderId() const { return m_collider; }

    // The shape in its object's coordinates, or nothing with `error` saying why.
    virtual std::optional<Shape> MakeShape(std::string& error) const = 0;
    // Where the shape sits in its object's coordinates.
    virtual Pose LocalPose() const { return Pose{center, glm::quat(1, 0, 0, 0)}; }
    // Static only (meshes, terrain): never attached to a moving body.
    virtual bool StaticOnly() const { return false; }
    // True when turning its object about the object's origin leaves the volume it fills as it
    // was, so a turn alone need not be sent to the physics world.
    virtual bool TurnsInPlace() const { return false; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    glm::vec3 Scale() const;

private:
    friend class PhysicsSystem;
    ColliderId m_collider = ColliderId::None;
    BodyId m_body = BodyId::None;  // the body it is on: its rigid body's or its own static one
    bool m_ownsBody = false;       // a static collider's own body
    Rigidbody* m_attached = nullptr;
    int m_layer = 0;
    Pose m_synced;                    // static colliders: the pose last sent to the world
    std::uint64_t m_syncedStamp = 0;  // Transform::poseStamp() of m_synced; 0: compare anew
};

class BoxCollider : public Collider {
    TB_COMPONENT_TYPE(BoxCollider)
public:
    static void Reflect(TypeBuilder<BoxCollider>& t);
    glm::vec3 size{1.0f};
    std::optional<Shape> MakeShape(std::string& error) const override;
};

class SphereCollider : public Collider {
    TB_COMPONENT_TYPE(SphereCollider)
public:
    static void Reflect(TypeBuilder<SphereCollider>& t);
    float radius = 0.5f;
    std::optional<Shape> MakeShape(std::string& error) const override;
    bool TurnsInPlace() const override { return center == glm::vec3(0.0f); }
};

class CapsuleCollider : public Collider {
    TB_COMPONENT_TYPE(CapsuleCollider)
public:
    static void Reflect(TypeBuilder<CapsuleCollider>& t);
    float radius = 0.5f;
    float height = 2.0f;  // including both caps
    int direction = 1;    // 0 = X, 1 = Y, 2 = Z
    std::optional<Shape> MakeShape(std::string& error) const override;
};

// A static triangle mesh: either `vertices` and `triangles` (three indices each), or a
// procedural `mesh` ("box", "wedge": a ramp rising towards +Z, "plane") of `size`.
class MeshCollider : public Collider {
    TB_COMPONENT_TYPE(MeshCollider)
public:
    static void Reflect(TypeBuilder<MeshCollider>& t);
    std::string mesh = "box";
    glm::vec3 size{1.0f};
    Array<glm::vec3> vertices;
    Array<int> triangles;
    std::optional<Shape> MakeShape(std::string& error) const override;
    bool StaticOnly() const override { return true; }
};

// What a collision begin reports to each side: the other side.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;  // the other body's object, or the collider's own
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // pointing towards the receiver
    glm::vec3 relativeVelocity{0.0f};
    // How hard the blow was: the impulse the contact took in its first step, N s (divide by a
    // body's mass for the speed it lost).
    float impulse = 0.0f;
};

}  // namespace tb
