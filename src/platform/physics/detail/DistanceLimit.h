#pragma once
// Keeps two anchor points at most a length apart, like a taut rope: nothing while slack,
// and an impulse that stops them separating (plus a little positional correction) once
// taut. Carries a towing load that a long chain of light rings alone would stretch under.
#include "platform/physics/detail/Bullet.h"

namespace tb::detail {

class DistanceLimit : public btActionInterface {
public:
    DistanceLimit(btRigidBody& a, const btVector3& localA, btRigidBody& b, const btVector3& localB, float length)
        : m_a(a), m_b(b), m_localA(localA), m_localB(localB), m_length(length) {}

    void updateAction(btCollisionWorld*, btScalar dt) override {
        const btVector3 pa = m_a.getWorldTransform() * m_localA;
        const btVector3 pb = m_b.getWorldTransform() * m_localB;
        const btVector3 d = pb - pa;
        const float len = d.length();
        if (len <= m_length || len < 1e-6f) {
            return;
        }
        const btVector3 n = d / len;
        const btVector3 ra = pa - m_a.getCenterOfMassPosition();
        const btVector3 rb = pb - m_b.getCenterOfMassPosition();
        const float separating = (m_b.getVelocityInLocalPoint(rb) - m_a.getVelocityInLocalPoint(ra)).dot(n);
        const float bias = 0.2f * (len - m_length) / dt;
        const float denom = m_a.computeImpulseDenominator(pa, n) + m_b.computeImpulseDenominator(pb, n);
        if (separating + bias <= 0.0f || denom <= 0.0f) {
            return;
        }
        const float impulse = (separating + bias) / denom;
        m_a.applyImpulse(n * impulse, ra);
        m_b.applyImpulse(-n * impulse, rb);
        m_a.activate();
        m_b.activate();
    }
    void debugDraw(btIDebugDraw*) override {}

private:
    btRigidBody& m_a;
    btRigidBody& m_b;
    btVector3 m_localA;
    btVector3 m_localB;
    float m_length;
};

}  // namespace tb::detail
