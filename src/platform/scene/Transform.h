#pragma once
// Position, rotation and scale relative to the parent object. +X right, +Y up, +Z forward
// (left-handed); Euler angles in degrees apply Z, then X, then Y; quaternions are (x, y, z, w).
#include <atomic>
#include <cstdint>
#include <vector>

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
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return m_owner; }
    Transform* parent() const;

    glm::vec3 localPosition() const { return m_localPosition; }
    glm::quat localRotation() const { return m_localRotation; }
    glm::vec3 localScale() const { return m_localScale; }
    void SetLocalPosition(const glm::vec3& p) {
        m_localPosition = p;
        Changed();
    }
    void SetLocalRotation(const glm::quat& q) {
        m_localRotation = glm::normalize(q);
        Changed();
    }
    void SetLocalScale(const glm::vec3& s) {
        if (s != m_localScale) s_scaleChanges.fetch_add(1, std::memory_order_relaxed);
        m_localScale = s;
        Changed();
    }
    // A count of local scale changes, anywhere: a system that reads the scale of a few objects
    // (the UI layout) keeps what it worked out while this stands still.
    static std::uint64_t scaleChanges() { return s_scaleChanges.load(std::memory_order_relaxed); }
    glm::vec3 localEulerAngles() const { return QuatToEuler(m_localRotation); }
    void SetLocalEulerAngles(const glm::vec3& e) {
        m_localRotation = EulerToQuat(e);
        Changed();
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
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(WorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

    // A stamp that is new whenever the world pose may have changed since it was last read: a
    // local change here or up the chain, or a new parent anywhere on it. No matrices are worked
    // out, so a system that mirrors poses can skip the objects nobody touched.
    std::uint64_t poseStamp() const;

    // Change tracking for the system that mirrors poses (physics), so that it visits only what
    // moved instead of the whole world. A watched transform is reported by TakeChanges when it
    // or anything above it changed its local pose, got a new parent, or was touched, since the
    // last TakeChanges of its root. Reports may be extra (a value set to what it was), never
    // missing. Watches are counted: each Watch wants one Unwatch. `slot` is the watching
    // system's own number for the transform, read back with watchSlot().
    void Watch(std::uint32_t slot);
    void Unwatch();
    bool watched() const { return m_watchers > 0; }
    std::uint32_t watchSlot() const { return m_watchSlot; }
    // For a watched property of the object beside its pose (its layer): reported like a move.
    void Touch() {
        if (!m_moved) MarkMoved();
    }
    // Called on a root: appends the watched transforms below it (itself included) that changed
    // and clears what it read. Costs nothing for a root where nothing changed.
    void TakeChanges(std::vector<Transform*>& out);
    // The object's parent link is about to be cut, or has just been made (GameObject only).
    void LeavingParent();
    void JoinedParent();

private:
    // World values are remembered: a frame reads a mostly still hierarchy many times
    // (rendering, physics sync, cameras). Each remembered value carries a stamp, new whenever
    // it is worked out again, and the stamp of the parent's value it was made from; it holds
    // while its own local pose is unchanged and the parent (the same one) still has that stamp.
    struct Remembered {
        std::uint64_t stamp = 0;
        std::uint64_t parentStamp = 0;
        const Transform* parent = nullptr;
        bool stale = true;  // also: never worked out
    };
    const glm::mat4& WorldMatrix() const;
    const glm::quat& WorldRotation() const;
    void Changed() {
        m_worldMemo.stale = m_rotationMemo.stale = m_poseChanged = true;
        if (!m_moved) MarkMoved();
    }
    void MarkMoved();
    void MarkMovedToRoot();
    void CollectChanges(bool above, std::vector<Transform*>& out);
    static std::uint64_t NewStamp() { return s_stamps.fetch_add(1, std::memory_order_relaxed) + 1; }
    static std::atomic<std::uint64_t> s_stamps;
    static std::atomic<std::uint64_t> s_scaleChanges;

    GameObject& m_owner;
    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    mutable glm::mat4 m_world{1.0f};
    mutable glm::quat m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Remembered m_worldMemo, m_rotationMemo;
    // The stamp of the local pose is drawn when it is next read, so moving an object costs no
    // more than before.
    mutable std::uint64_t m_poseStamp = 0;
    mutable const Transform* m_poseParent = nullptr;
    mutable bool m_poseChanged = true;
    // Change tracking: a marked transform (moved, or with something moved below) with a watch
    // on or below it has every transform above it marked as having something moved below, so
    // a walk from the root that enters only watched parts finds every mark that matters. A
    // move of an unmarked transform walks up only to the first marked one.
    int m_watchers = 0;
    int m_watchedBelow = 0;  // watches here and below
    std::uint32_t m_watchSlot = 0;
    bool m_moved = false;
    bool m_movedBelow = false;
};

}  // namespace tb
