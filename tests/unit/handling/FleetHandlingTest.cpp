// The five vehicles as the timed mode builds them (their fleet figures through the "Vehicle"
// rig), driven on flat ground and up a 30 degree slope through the input axes and keys, as a
// player's keys would: each must hold a straight line flat out, slow down when let go, turn
// tightly when slow, stop short, and climb the slope with 4x4 on but not with rear drive only.
// The measured figures are printed, one line per vehicle.
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/physics/scene/VehicleController.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb::test {
namespace {

constexpr float kDt = Time::kFixedDeltaTime;

// The proving ground's slope: 30 degrees, friction 0.65, rising along +Z from z = 2.7.
std::string SceneJson(const std::string& vehicle, bool slope) {
    std::string ground = slope ? R"({ "name": "Slope", "position": [0, 9.567, 20], "rotation": [-30, 0, 0],
            "components": [ { "type": "BoxCollider", "size": [8, 1, 40], "friction": 0.65 } ] },
          { "name": "Apron", "position": [0, -0.5, -38.75], "components": [
            { "type": "BoxCollider", "size": [40, 1, 82.5], "friction": 1.0 } ] },)"
                               : R"({ "name": "Ground", "position": [0, -0.5, 0], "components": [
            { "type": "BoxCollider", "size": [3000, 1, 3000], "friction": 1.0 } ] },)";
    const std::string at = slope ? "[0, 1.2, -1.5]" : "[0, 1.2, 0]";  // 4 m before the foot, as there
    return R"({ "objects": [ { "include": "vehicles/fleet.json" }, { "include": "timed/templates.json" }, )" + ground +
           R"( { "name": "Vehicles", "children": [ { "template": ")" + vehicle +
           R"(", "args": { "rig": "Vehicle", "name": "Car" }, "active": true, "position": )" + at + " } ] } ] }";
}

struct Figures {
    float drift = 0;      // degrees of heading lost in 5 s flat out, no steering
    float coast = 0;      // seconds from 17 m/s, let go, to below 9 m/s
    float radius = 0;     // m, full steer at 8 m/s
    float stop = 0;       // m from 20 m/s to a stop on the brake key
    float climbAwd = 0;   // m climbed up the slope in 6 s flat out, 4x4 on
    float climbRear = 0;  // the same, rear drive only
};

class Fleet : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
    }
    void Load(bool slope) {
        SceneBuildOptions options;
        options.root = std::string(TB_SOURCE_DIR) + "/assets/scenes";
        BuiltScene built =
            BuildSceneFromText(SceneJson(GetParam(), slope), options.root / "handling.json", "Handling", options);
        ASSERT_TRUE(built.ok()) << built.error;
        ASSERT_TRUE(built.Link(world)) << built.error;
        world.SwitchScene(std::move(built.scene));
        car = world.Find("/Vehicles/Car");
        ASSERT_NE(car, nullptr);
        controller = car->GetComponent<VehicleController>();
        body = car->GetComponent<Rigidbody>();
        Hold(0, 0);
        Run(1.0f);  // settle on the suspension
    }
    void Hold(float vertical, float horizontal) {
        input.script().axes["Vertical"] = vertical;
        input.script().axes["Horizontal"] = horizontal;
    }
    void Brake(bool on) { input.script().keys[static_cast<std::size_t>(Key::Space)] = on; }
    void Step() { world.Frame(kDt); }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) Step();
    }
    float Heading() const {
        const glm::vec3 f = car->transform().rotation() * glm::vec3(0, 0, 1);
        return glm::degrees(std::atan2(f.x, f.z));
    }
    glm::vec3 Position() const { return car->transform().position(); }
    float Speed() const { return controller->forwardSpeed(); }
    // Full throttle until `speed`; false when it is not reached within 20 s.
    bool ReachSpeed(float speed) {
        Hold(1, 0);
        for (int i = 0; i < 1000; ++i) {
            if (Speed() >= speed) return true;
            Step();
        }
        return false;
    }

    World world;
    InputSystem input{world};
    PhysicsSystem physics{world};
    GameObject* car = nullptr;
    VehicleController* controller = nullptr;
    Rigidbody* body = nullptr;
};

TEST_P(Fleet, MeetsTheHandlingTable) {
    Figures m;
    Load(false);
    ASSERT_FALSE(HasFatalFailure());
    // Flat out on a straight.
    const float heading = Heading();
    Hold(1, 0);
    Run(5.0f);
    m.drift = std::abs(Heading() - heading);
    // Coasting from 17 m/s.
    ASSERT_TRUE(ReachSpeed(17.0f)) << "top speed below 17 m/s";
    Hold(0, 0);
    m.coast = 99;
    for (int i = 0; i < 1000; ++i) {
        if (Speed() < 9.0f) {
            m.coast = static_cast<float>(i) * kDt;
            break;
        }
        Step();
    }
    // Turning at 8 m/s: the throttle is eased as a stick would, full steer held; the radius is
    // the speed over the yaw rate, over two seconds once the turn has settled.
    Brake(true);
    Hold(0, 0);
    Run(3.0f);
    Brake(false);
    ASSERT_TRUE(ReachSpeed(8.0f));
    float yawSum = 0, speedSum = 0;
    float last = Heading();
    for (int i = 0; i < 250; ++i) {
        const float ease = std::clamp(0.5f + 0.6f * (8.0f - Speed()), 0.01f, 0.99f);
        Hold(ease, 1);
        Step();
        const float now = Heading();
        float turned = now - last;
        if (turned > 180) turned -= 360;
        if (turned < -180) turned += 360;
        last = now;
        if (i >= 150) {
            yawSum += std::abs(glm::radians(turned)) / kDt;
            speedSum += glm::length(body->velocity());
        }
    }
    m.radius = yawSum > 0 ? speedSum / yawSum : 999;
    // Braking from 20 m/s on the brake key.
    Hold(0, 0);
    Run(1.0f);
    ASSERT_TRUE(ReachSpeed(20.0f)) << "top speed below 20 m/s";
    Hold(0, 0);
    Brake(true);
    const glm::vec3 from = Position();
    for (int i = 0; i < 500 && glm::length(body->velocity()) > 0.2f; ++i) Step();
    m.stop = glm::length(Position() - from);
    Brake(false);

    // The slope, with 4x4 on and off.
    for (bool awd : {true, false}) {
        Load(true);
        ASSERT_FALSE(HasFatalFailure());
        controller->allWheelDrive = awd;
        const float y = Position().y;
        Hold(1, 0);
        Run(6.0f);
        (awd ? m.climbAwd : m.climbRear) = Position().y - y;
    }

    std::printf(
        "%-12s drift %5.2f deg | 17->9 m/s %5.2f s | radius at 8 m/s %5.2f m | stop from 20 m/s %5.2f m | "
        "slope 4x4 %5.2f m, rear %5.2f m\n",
        GetParam(), m.drift, m.coast, m.radius, m.stop, m.climbAwd, m.climbRear);
    EXPECT_LT(m.drift, 3.0f);
    EXPECT_LE(m.coast, 8.0f);
    EXPECT_LE(m.radius, 12.0f);
    EXPECT_LE(m.stop, 30.0f);
    EXPECT_GT(m.climbAwd, 6.0f);
    EXPECT_LT(m.climbRear, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryVehicle, Fleet,
                         ::testing::Values("RidgeRunner", "CanyonHawk", "TrailHauler", "MudTitan", "DuneDart"));

}  // namespace
}  // namespace tb::test
