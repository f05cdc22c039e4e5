/*
 * Applies scene-wide physics settings when a component wakes, and offers two probes that record
 * what happens to an object. PhysicsSettings pushes its values through Physics, which drops them
 * if no PhysicsSystem is current. TriggerProbe counts callbacks and remembers the latest partner,
 * while MotionProbe measures movement against a position and heading stored by Mark.
 */
#include "platform/physics/scene/PhysicsSettings.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/Physics.h"
#include "platform/physics/scene/Rigidbody.h"

namespace tb {

void PhysicsSettings::Reflect(TypeBuilder<PhysicsSettings>& t) {
    t.Field("gravity", &PhysicsSettings::gravity);
    t.Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers);
    t.Field("ignoreLayerPairs", &PhysicsSettings::ignoreLayerPairs);
}

void PhysicsSettings::Awake() {
    Physics::SetGravity(gravity);
    Physics::SetQueriesHitTriggers(queriesHitTriggers);
    const int n = ignoreLayerPairs.Length();
    if (n % 2 != 0)
        Log::Write(
            fmt::format("physics: PhysicsSettings on {}: ignoreLayerPairs holds pairs, got {} numbers; "
                        "the last is ignored",
                        gameObject().Path(), n));
    // Takes the numbers two at a time: {8, 9, 10} handles 8 with 9 and stops, as 10 has no
    // partner. Pairs that are not listed keep their present setting.
    for (int i = 0; i + 1 < n; i += 2) {
        const int a = ignoreLayerPairs[i], b = ignoreLayerPairs[i + 1];
        if (a < 0 || a > 31 || b < 0 || b > 31) {
            Log::Write(
                fmt::format("physics: PhysicsSettings on {}: ignoreLayerPairs: layers are 0 to 31, got {} and {}",
                            gameObject().Path(), a, b));
            // A bad pair is skipped alone; those after it still apply.
            continue;
        }
        Physics::IgnoreLayerCollision(a, b);
    }
}

void TriggerProbe::Reflect(TypeBuilder<TriggerProbe>& t) {
    t.Field("enters", &TriggerProbe::enters);
    t.Field("stays", &TriggerProbe::stays);
    t.Field("exits", &TriggerProbe::exits);
    t.Field("collisions", &TriggerProbe::collisions);
    t.Field("lastCollider", &TriggerProbe::lastCollider);
    t.Field("lastBody", &TriggerProbe::lastBody);
    t.Field("lastTag", &TriggerProbe::lastTag);
    t.Field("log", &TriggerProbe::log);
}

void TriggerProbe::Remember(Collider& other) {
    lastCollider = other.gameObject().Path();
    Rigidbody* rb = other.attachedRigidbody();
    // Without a rigid body the collider's own path stands in, so lastBody is filled either way.
    // The tag comes from the collider's object, not the body's.
    lastBody = rb ? rb->gameObject().Path() : lastCollider;
    lastTag = other.gameObject().tag();
}

void TriggerProbe::OnTriggerEnter(Collider& other) {
    ++enters;
    // Has to run before the log line, which prints the fields it sets.
    Remember(other);
    if (log) Log::Write(fmt::format("{} enter {} ({})", gameObject().name(), lastBody, lastTag));
}

void TriggerProbe::OnTriggerStay(Collider& other) {
    // Counts without logging, since a stay repeats for as long as the overlap lasts.
    ++stays;
    Remember(other);
}

void TriggerProbe::OnTriggerExit(Collider& other) {
    ++exits;
    Remember(other);
    if (log) Log::Write(fmt::format("{} exit {} ({})", gameObject().name(), lastBody, lastTag));
}

void TriggerProbe::OnCollisionEnter(const Collision& collision) {
    ++collisions;
    if (collision.collider) Remember(*collision.collider);
}

namespace {
// Degrees around the vertical axis, from -180 to 180: facing +z gives 0, facing +x gives 90.
float Heading(const Transform& t) {
    const glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}
}  // namespace

void MotionProbe::Reflect(TypeBuilder<MotionProbe>& t) {
    // Mark is the only operation; the values below have getters alone and are computed on each
    // read.
    t.Op("Mark", &MotionProbe::Mark);
    t.Property<float>("x", [](MotionProbe& p) { return p.x(); });
    t.Property<float>("y", [](MotionProbe& p) { return p.y(); });
    t.Property<float>("z", [](MotionProbe& p) { return p.z(); });
    t.Property<float>("heading", [](MotionProbe& p) { return p.heading(); });
    t.Property<float>("distanceFromMark", [](MotionProbe& p) { return p.distanceFromMark(); });
    t.Property<float>("forwardFromMark", [](MotionProbe& p) { return p.forwardFromMark(); });
    t.Property<float>("turnFromMark", [](MotionProbe& p) { return p.turnFromMark(); });
}

void MotionProbe::Mark() {
    m_mark = transform().position();
    m_markHeading = Heading(transform());
}

float MotionProbe::x() const {
    return transform().position().x;
}
float MotionProbe::y() const {
    return transform().position().y;
}
float MotionProbe::z() const {
    return transform().position().z;
}
float MotionProbe::heading() const {
    return Heading(transform());
}
float MotionProbe::distanceFromMark() const {
    // A straight line in three dimensions, so climbing or falling counts as well.
    return glm::length(transform().position() - m_mark);
}

float MotionProbe::forwardFromMark() const {
    const float h = glm::radians(m_markHeading);
    // Projects the movement onto the marked heading, ignoring height. With a mark at 90 degrees,
    // moving by (3, 2, 1) gives 3; moving backwards gives a negative value.
    return glm::dot(transform().position() - m_mark, glm::vec3(std::sin(h), 0.0f, std::cos(h)));
}

float MotionProbe::turnFromMark() const {
    // Wrapped to the shorter way round: from 170 to -170 the raw difference is -340, which becomes
    // 20. Full turns are therefore not counted.
    float d = Heading(transform()) - m_markHeading;
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

TB_REGISTER_COMPONENT(PhysicsSettings)
TB_REGISTER_COMPONENT(TriggerProbe)
TB_REGISTER_COMPONENT(MotionProbe)

}  // namespace tb
