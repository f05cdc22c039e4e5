#include "platform/app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/scene/CharacterController.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/physics/scene/VehicleController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb {

namespace {

constexpr float kDriveReach = 3.0f, kWalkReach = 1.0f;

void SetAxes(float horizontal, float vertical) {
    if (InputSystem* input = InputSystem::Current()) {
        input->script().axes["Horizontal"] = horizontal;
        input->script().axes["Vertical"] = vertical;
    }
}

// Signed angle in degrees from `forward` to `to` about +Y, both flattened; positive is to the
// right (+X from +Z), as the steering axis counts.
float YawTo(glm::vec3 forward, glm::vec3 to) {
    forward.y = 0;
    to.y = 0;
    if (glm::length(forward) < 1e-4f || glm::length(to) < 1e-4f) return 0;
    forward = glm::normalize(forward);
    to = glm::normalize(to);
    const float cross = forward.z * to.x - forward.x * to.z;
    return glm::degrees(std::atan2(cross, glm::dot(forward, to)));
}

float FlatDistance(glm::vec3 a, glm::vec3 b) {
    a.y = b.y = 0;
    return glm::length(a - b);
}

template <class T>
T* FirstLive() {
    for (Component* c : World::Current().FindAll(TypeOf<T>()))
        if (c->enabled()) return static_cast<T*>(c);
    return nullptr;
}

}  // namespace

bool Autopilot::Step(GameObject& target, bool walking, std::string& error) {
    m_engaged = true;
    return walking ? WalkStep(target, error) : DriveStep(target, error);
}

void Autopilot::Stop() {
    if (m_engaged) SetAxes(0, 0);
    m_engaged = false;
    m_legStarted = false;
    m_stuckSince = m_reverseUntil = -1;
}

// The point the driver looks at: on the line from the leg's start to the goal, some way ahead
// of the vehicle (further the faster it goes); the goal itself once that is near.
glm::vec3 Autopilot::AimPoint(glm::vec3 position, glm::vec3 goal, float speed) const {
    glm::vec3 leg = goal - m_legStart;
    leg.y = 0;
    const float length = glm::length(leg);
    if (length < 1.0f) return goal;
    const glm::vec3 dir = leg / length;
    glm::vec3 rel = position - m_legStart;
    rel.y = 0;
    const float along = std::max(glm::dot(rel, dir), 0.0f);
    const float ahead = std::max(8.0f, speed * 1.5f);
    if (length - along <= ahead) return goal;
    return m_legStart + dir * (along + ahead);
}

bool Autopilot::DriveStep(GameObject& target, std::string& error) {
    VehicleController* vehicle = VehicleController::InUse();
    if (!vehicle) {
        error = "no vehicle is in use (no enabled VehicleController)";
        return false;
    }
    const Transform& t = vehicle->transform();
    const glm::vec3 goal = target.transform().position();
    const float distance = FlatDistance(t.position(), goal);
    if (distance <= kDriveReach) {
        SetAxes(0, 0);
        m_reached = goal;
        m_haveReached = true;
        return true;
    }
    const float speed = std::abs(vehicle->forwardSpeed());
    if (!m_legStarted) {
        // From the target just reached, when this drive follows on from it: the route's own line.
        const bool following = m_haveReached && FlatDistance(t.position(), m_reached) < 2.0f * kDriveReach;
        m_legStart = following ? m_reached : t.position();
        m_legStarted = true;
    }
    const float angle = YawTo(t.forward(), AimPoint(t.position(), goal, speed) - t.position());
    const float goalAngle = YawTo(t.forward(), goal - t.position());
    const double now = Time::unscaledTime();
    if (now < m_reverseUntil) {
        SetAxes(m_reverseSteer, -1);
        return false;
    }
    // A wall or a ditch: back out, steering the other way, then try again.
    if (speed < 0.4f && Time::timeScale() > 0) {
        if (m_stuckSince < 0) m_stuckSince = now;
        if (now - m_stuckSince > 2.0) {
            m_reverseUntil = now + 1.5;
            m_reverseSteer = angle > 0 ? -1.0f : 1.0f;
            m_stuckSince = -1;
        }
    } else {
        m_stuckSince = -1;
    }
    const float steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
    // Slow for the last metres and for turns, the sharper the slower, as a driver would: at
    // speed the tyres cannot hold full lock and the vehicle runs wide of the target.
    const float turn = std::clamp(1.0f - (std::abs(angle) - 10.0f) / 50.0f, 0.35f, 1.0f);
    const float wanted = std::clamp(distance * 0.6f, 5.0f, 16.0f) * turn;
    float throttle = speed < wanted ? 1.0f : (speed > wanted + 3 ? -0.4f : 0.25f);
    if (std::abs(goalAngle) > 120 && distance < 15) throttle = -0.6f;  // close and behind: reverse
    SetAxes(steer, throttle);
    return false;
}

bool Autopilot::WalkStep(GameObject& target, std::string& error) {
    CharacterController* walker = FirstLive<CharacterController>();
    if (!walker) {
        error = "no walking character is live (no enabled CharacterController)";
        return false;
    }
    const glm::vec3 from = walker->transform().position();
    const glm::vec3 goal = target.transform().position();
    if (FlatDistance(from, goal) <= kWalkReach) {
        SetAxes(0, 0);
        return true;
    }
    // The walker moves relative to the main camera's yaw when there is one, else its own.
    glm::vec3 forward = Camera::main() ? Camera::main()->transform().forward() : walker->transform().forward();
    forward.y = 0;
    if (glm::length(forward) < 1e-4f) forward = glm::vec3(0, 0, 1);
    forward = glm::normalize(forward);
    const glm::vec3 right(forward.z, 0, -forward.x);
    glm::vec3 to = goal - from;
    to.y = 0;
    to = glm::normalize(to);
    SetAxes(glm::dot(to, right), glm::dot(to, forward));
    return false;
}

}  // namespace tb
