#pragma once
// Position, rotation and scale relative to the parent object. +X right, +Y up, +Z forward
// (left-handed); Euler angles in degrees apply Z, then X, then Y; quaternions are (x, y, z, w).
#include <atomic>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tb {

class GameObject;

enum class Space { Self, World };

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);  // each angle in [0, 360)

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}

    GameObject& gameObject() const { return m_owner; }
    Transform* parent() const;

    glm::vec3 localPosition() const { return m_localPosition; }
    glm::quat localRotation() const { return m_localRotation; }
    glm::vec3 localScale() const { return m_localScale; }
    void SetLocalPosition(const glm::vec3& p) {
        m_localPosition = p;
        Moved();
    }
    void SetLocalRotation(const glm::quat& q) {
        m_localRotation = glm::normalize(q);
        Moved();
    }
    void SetLocalScale(const glm::vec3& s) {
        m_localScale = s;
        Moved();
    }
    glm::vec3 localEulerAngles() const { return QuatToEuler(m_localRotation); }
    void SetLocalEulerAngles(const glm::vec3& e) {
        m_localRotation = EulerToQuat(e);
        Moved();
    }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& e) { SetRotation(EulerToQuat(e)); }
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const {
        return glm::inverse(rotation()) * d;
    }

    // Any transform moved or re-parented: every remembered world value is stale. A frame reads
    // a still hierarchy many times (rendering, physics sync, cameras), so world values are
    // kept until the next change anywhere and each parent chain is walked once.
    static void Moved() { s_moves.fetch_add(1, std::memory_order_relaxed); }

private:
    static std::uint64_t Now() { return s_moves.load(std::memory_order_relaxed); }
    static std::atomic<std::uint64_t> s_moves;

    GameObject& m_owner;
    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    mutable glm::mat4 m_world{1.0f};
    mutable glm::quat m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable std::uint64_t m_worldAt = 0, m_worldRotationAt = 0;  // 0: never worked out
};

}  // namespace tb
