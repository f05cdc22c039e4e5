/*
 * Turns collider settings into physics shapes and reports enabling, disabling and destruction to
 * the current PhysicsSystem, or does nothing when there is none. The box, sphere and capsule scale
 * their settings by the object's world scale before checking them. A failed check returns no shape
 * and an error text that quotes the settings as entered, not the scaled values.
 */
#include "platform/physics/scene/Collider.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"

namespace tb {

namespace {

// NaN already fails the comparisons with 0; isfinite is there to reject infinity.
bool Positive(const glm::vec3& v) {
    return v.x > 0 && v.y > 0 && v.z > 0 && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Positive(float v) {
    return v > 0 && std::isfinite(v);
}
std::string Show(const glm::vec3& v) {
    return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}
float Largest(const glm::vec3& v) {
    return std::max(std::abs(v.x), std::max(std::abs(v.y), std::abs(v.z)));
}

}  // namespace

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("friction", &Collider::friction);
    t.Field("bounciness", &Collider::bounciness);
    t.Field("center", &Collider::center);
}

// Null for a static collider. Nothing here assigns it; PhysicsSystem can, as a friend.
Rigidbody* Collider::attachedRigidbody() const {
    return m_attached;
}

// Absolute, so a mirrored object with a negative scale still gets positive dimensions.
glm::vec3 Collider::Scale() const {
    return glm::abs(gameObject().transform().lossyScale());
}

void Collider::OnEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Unregister(*this);
}

void Collider::OnDestroy() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Destroyed(*this);
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Inherit<Collider>();
    t.Field("size", &BoxCollider::size);
}

std::optional<Shape> BoxCollider::MakeShape(std::string& error) const {
    // A zero scale on one axis fails the check below even when `size` itself is valid.
    const glm::vec3 s = size * Scale();
    if (!Positive(s)) {
        error = "size must be above 0 on every axis, got " + Show(size);
        return std::nullopt;
    }
    return BoxShape{s};
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Inherit<Collider>();
    t.Field("radius", &SphereCollider::radius);
}

std::optional<Shape> SphereCollider::MakeShape(std::string& error) const {
    // A sphere can't stretch per axis, so the largest scale wins: radius 0.5 under scale (1, 2, 3)
    // gives 1.5.
    const float r = radius * Largest(Scale());
    if (!Positive(r)) {
        error = fmt::format("radius must be above 0, got {}", radius);
        return std::nullopt;
    }
    return SphereShape{r};
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Inherit<Collider>();
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

std::optional<Shape> CapsuleCollider::MakeShape(std::string& error) const {
    // Must come first, because `direction` indexes the scale vector below.
    if (direction < 0 || direction > 2) {
        error = fmt::format("direction must be 0 (X), 1 (Y) or 2 (Z), got {}", direction);
        return std::nullopt;
    }
    const glm::vec3 s = Scale();
    // The radius takes the larger scale of the two axes across the capsule; the modulo wraps past
    // Z back to X. For direction 1 those are Z and X.
    const float r = radius * std::max(s[(direction + 1) % 3], s[(direction + 2) % 3]);
    // The height includes both caps, so it can't be less than the diameter. Radius 0.5 and height
    // 2 along Y under scale (2, 1, 3) give r = 1.5 and h = max(2, 3) = 3, which is a sphere.
    const float h = std::max(height * s[direction], 2.0f * r);
    if (!Positive(r) || !Positive(h)) {
        error = fmt::format("radius and height must be above 0, got {} and {}", radius, height);
        return std::nullopt;
    }
    return CapsuleShape{r, h, direction};
}

TB_REGISTER_COMPONENT(Collider)
TB_REGISTER_COMPONENT(BoxCollider)
TB_REGISTER_COMPONENT(SphereCollider)
TB_REGISTER_COMPONENT(CapsuleCollider)

}  // namespace tb
