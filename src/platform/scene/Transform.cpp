/*
 * Works out world poses from local ones on demand and gathers which watched transforms moved. A
 * setter writes local values, marks the remembered world values stale and marks the transforms
 * above. The next read climbs to the root and rebuilds just the levels whose own pose, parent or
 * parent stamp differ. Separately, the marks and watch counts steer a walk from the root that
 * reports and clears changes. Const reads write the remembered values without a lock, so one tree
 * is for one thread at a time.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/GameObject.h"

namespace tb {

namespace {
// Brings an angle into [0, 360): 725 gives 5, and -90 gives 270 because fmod keeps the sign of its
// input.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0.0f;  // keeps -0.0001 from reading as 359.9999
    return d;
}
}  // namespace

glm::quat EulerToQuat(const glm::vec3& e) {
    const glm::vec3 r = glm::radians(e);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;  // z first, then x, then y
}

// The asin holds x within 90 degrees of zero, so the same rotation may come back as other angles:
// (100, 0, 0) reads as (80, 180, 180).
glm::vec3 QuatToEuler(const glm::quat& qIn) {
    const glm::quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[col][row]. Row 1, column 2 holds -sin(x).
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold z into y
        // With x at 90 only y - z can be told: y = 30, z = 10 reads back as y = 20, z = 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

// The first stamp drawn is 1, which leaves 0 to stand for "no parent" in the memos.
std::atomic<std::uint64_t> Transform::s_stamps{0};
std::atomic<std::uint64_t> Transform::s_scaleChanges{0};

Transform* Transform::parent() const {
    GameObject* p = m_owner.parent();
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localToWorldMatrix() const {
    return WorldMatrix();
}

// Each level hands its remembered value up by reference: a read walks the chain without
// copying a matrix at every step of it.
const glm::mat4& Transform::WorldMatrix() const {
    const Transform* p = parent();
    const glm::mat4* parentWorld = p ? &p->WorldMatrix() : nullptr;
    // Must follow the parent's WorldMatrix call, which may draw a new stamp; read earlier, a moved
    // parent would go unnoticed.
    const std::uint64_t parentStamp = p ? p->m_worldMemo.stamp : 0;
    Remembered& memo = m_worldMemo;
    if (!memo.stale && memo.parent == p && memo.parentStamp == parentStamp) return m_world;
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                            glm::scale(glm::mat4(1.0f), m_localScale);
    m_world = p ? *parentWorld * local : local;
    memo = {NewStamp(), parentStamp, p, false};
    return m_world;
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? glm::vec3(p->WorldMatrix() * glm::vec4(m_localPosition, 1.0f)) : m_localPosition;
}

glm::quat Transform::rotation() const {
    return WorldRotation();
}

const glm::quat& Transform::WorldRotation() const {
    const Transform* p = parent();
    const glm::quat* parentRotation = p ? &p->WorldRotation() : nullptr;
    const std::uint64_t parentStamp = p ? p->m_rotationMemo.stamp : 0;
    Remembered& memo = m_rotationMemo;
    if (!memo.stale && memo.parent == p && memo.parentStamp == parentStamp) return m_worldRotation;
    // Made from rotations alone, so scale up the chain cannot skew it; normalising keeps rounding
    // errors from growing with depth.
    m_worldRotation = p ? glm::normalize(*parentRotation * m_localRotation) : m_localRotation;
    memo = {NewStamp(), parentStamp, p, false};
    return m_worldRotation;
}

std::uint64_t Transform::poseStamp() const {
    std::uint64_t newest = 0;
    // Stamps only grow, so one new stamp anywhere on the chain changes the result: 4, 9 and 6 give
    // 9, and a move may then give 12. A changed parent link draws one too, as the new chain may
    // hold only older stamps.
    for (const Transform* t = this; t;) {
        const Transform* p = t->parent();
        if (t->m_poseChanged || p != t->m_poseParent) {
            t->m_poseStamp = NewStamp();
            t->m_poseParent = p;
            t->m_poseChanged = false;
        }
        newest = std::max(newest, t->m_poseStamp);
        t = p;
    }
    return newest;
}

void Transform::MarkMoved() {
    m_moved = true;
    for (Transform* p = parent(); p && !p->m_movedBelow; p = p->parent()) p->m_movedBelow = true;
}

// The whole way up, past marks left in parts of the tree no walk visits (nothing watched
// there until now).
void Transform::MarkMovedToRoot() {
    m_moved = true;
    // A walk clears the root's marks but leaves those of an unwatched child; MarkMoved would stop
    // at that child with the root unmarked.
    for (Transform* p = parent(); p; p = p->parent()) p->m_movedBelow = true;
}

// The marks make the root's next TakeChanges report this transform even if it has not moved.
// Several watches share one slot, the last given.
void Transform::Watch(std::uint32_t slot) {
    m_watchSlot = slot;
    ++m_watchers;
    for (Transform* t = this; t; t = t->parent()) ++t->m_watchedBelow;
    MarkMovedToRoot();
}

void Transform::Unwatch() {
    if (m_watchers == 0) return;
    --m_watchers;
    for (Transform* t = this; t; t = t->parent()) --t->m_watchedBelow;
}

// Must run while the parent link still stands, since the counts are taken off through it;
// JoinedParent adds the same number along the new chain.
void Transform::LeavingParent() {
    if (m_watchedBelow == 0) return;
    for (Transform* p = parent(); p; p = p->parent()) p->m_watchedBelow -= m_watchedBelow;
}

void Transform::JoinedParent() {
    if (m_watchedBelow == 0) return MarkMoved();
    for (Transform* p = parent(); p; p = p->parent()) p->m_watchedBelow += m_watchedBelow;
    MarkMovedToRoot();
}

void Transform::TakeChanges(std::vector<Transform*>& out) {
    if (m_moved || m_movedBelow) CollectChanges(false, out);
}

// `above`: something above moved, so every watched transform below moved too. Subtrees
// without watches are never entered, so their marks stay; see MarkMovedToRoot.
void Transform::CollectChanges(bool above, std::vector<Transform*>& out) {
    const bool moved = above || m_moved;
    const bool below = m_movedBelow;
    m_moved = m_movedBelow = false;
    if (moved && m_watchers > 0) out.push_back(this);
    // Equal counts mean that every watch is on this transform itself, with none lower down to look
    // for.
    if ((!moved && !below) || m_watchedBelow == m_watchers) return;
    for (const auto& child : m_owner.children()) {
        Transform& c = child->transform();
        if (c.m_watchedBelow > 0 && (moved || c.m_moved || c.m_movedBelow)) c.CollectChanges(moved, out);
    }
}

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * m_localScale : m_localScale;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = parent();
    // A parent at (10, 0, 0) with scale 2 turns world (14, 0, 0) into local (2, 0, 0). The
    // parent's matrix is inverted, so no scale above may be zero.
    m_localPosition = p ? glm::vec3(p->worldToLocalMatrix() * glm::vec4(world, 1.0f)) : world;
    Changed();
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = parent();
    m_localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
    Changed();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // Self turns the delta by the world rotation but does not scale it, so a step of 1 is one
    // world unit under a scaled parent too.
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat q = EulerToQuat(eulerDegrees);
    // Multiplied on the right, q turns about the object's own axes; on the left, about the
    // world's.
    if (space == Space::Self)
        SetLocalRotation(m_localRotation * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self)
        SetLocalRotation(m_localRotation * q);
    else
        SetRotation(q * rotation());
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

}  // namespace tb
