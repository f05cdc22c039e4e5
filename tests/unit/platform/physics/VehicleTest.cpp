// The default 4x4 against the figures the game is tuned to.
#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace tb::test {
namespace {

float YawLeftDegrees(const PhysicsWorld& world, BodyId body) {
    const glm::vec3 fwd = world.GetPose(body).rotation * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(-fwd.x, fwd.z));
}

void Brake(Offroader& car, bool on) {
    car.model.controls.brake = on;
    car.model.controls.brakeTorque = on ? car.model.settings.maxBrakeTorque : 0.0f;
}

class FlatGround : public ::testing::Test {
protected:
    void SetUp() override {
        AddFlatGround(world);
        car = SpawnCar(world, glm::vec3(0));
        Drive(world, car, 1.0f);  // settle on the suspension
    }
    // Rolls the car at `speed` with its wheels turning with the ground.
    void Launch(float speed) {
        world.SetVelocity(car.body, glm::vec3(0, 0, speed));
        Drive(world, car, 0.3f);
    }
    PhysicsWorld world;
    Offroader car;
};

TEST_F(FlatGround, SettlesOnItsSuspensionWithAllWheelsDown) {
    for (WheelId w : car.wheels) {
        const WheelState s = world.GetWheelState(w);
        EXPECT_TRUE(s.grounded);
        EXPECT_GT(s.compression, 0.05f);
        EXPECT_LT(s.compression, 0.28f);
        EXPECT_NEAR(world.GetWheelVisualPose(w).position.y, 0.45f, 0.02f);  // the tyre touches the ground
    }
    // Parked: it stays put (its velocity reads one step of gravity's pre-payment, as the
    // wheels act after Bullet integrates, so compare positions).
    const glm::vec3 before = world.GetPose(car.body).position;
    Drive(world, car, 0.5f);
    EXPECT_LT(glm::length(world.GetPose(car.body).position - before), 0.01f);
    // What it moved with reads as standing still, which is what "at rest" tests compare.
    EXPECT_LT(glm::length(world.GetMovedVelocity(car.body)), 0.02f);
    EXPECT_GT(world.GetVelocity(car.body).y, 0.15f);
}

TEST_F(FlatGround, MovedVelocityFollowsTheDriveAndASetVelocityReadsBackAtOnce) {
    car.model.controls.throttle = 1.0f;
    Drive(world, car, 3.0f);
    const glm::vec3 moved = world.GetMovedVelocity(car.body);
    EXPECT_NEAR(moved.z, car.model.ForwardSpeed(world), 0.3f);
    EXPECT_NEAR(moved.y, 0.0f, 0.1f);
    world.SetVelocity(car.body, glm::vec3(0));
    EXPECT_EQ(world.GetMovedVelocity(car.body), glm::vec3(0));
}

TEST_F(FlatGround, FullThrottleForFiveSecondsReachesAHeavyVehiclesSpeed) {
    car.model.controls.throttle = 1.0f;
    Drive(world, car, 5.0f);
    const float speed = car.model.ForwardSpeed(world);
    EXPECT_GT(speed, 8.0f);
    EXPECT_LT(speed, 35.0f);
    EXPECT_NEAR(world.GetPose(car.body).position.x, 0.0f, 0.5f);  // straight on
    EXPECT_GT(world.GetWheelState(car.wheels[2]).rpm, 0.0f);
    // Rolling wheels: rpm matches ground speed.
    const float rolling = speed / 0.45f * 60.0f / (2.0f * 3.14159265f);
    EXPECT_NEAR(world.GetWheelState(car.wheels[0]).rpm, rolling, rolling * 0.05f);
}

TEST_F(FlatGround, BrakeStopsItWithinFourSecondsWithOrWithoutAntiLock) {
    for (bool antiLock : {true, false}) {
        SCOPED_TRACE(antiLock ? "anti-lock" : "no anti-lock");
        car.model.controls.throttle = 1.0f;
        Drive(world, car, 5.0f);
        ASSERT_GT(car.model.ForwardSpeed(world), 8.0f);
        car.model.controls.throttle = 0.0f;
        car.model.controls.antiLock = antiLock;
        Brake(car, true);
        float stopped = -1.0f;
        for (int i = 1; i <= 200 && stopped < 0.0f; ++i) {
            Drive(world, car, kFixedStep);
            if (Speed(world, car.body) < 0.2f) {
                stopped = static_cast<float>(i) * kFixedStep;
            }
        }
        EXPECT_GT(stopped, 0.5f);  // a heavy vehicle, not a wall
        EXPECT_LE(stopped, 4.0f);
        Brake(car, false);
    }
}

TEST_F(FlatGround, SteeringLeftTurnsLeftAndRightTurnsRight) {
    for (float steer : {-1.0f, 1.0f}) {
        SCOPED_TRACE(steer);
        PhysicsWorld w;
        AddFlatGround(w);
        Offroader c = SpawnCar(w, glm::vec3(0));
        c.model.controls.throttle = 0.5f;
        Drive(w, c, 2.0f);
        c.model.controls.steer = steer;
        Drive(w, c, 2.0f);
        EXPECT_GT(-steer * YawLeftDegrees(w, c.body), 20.0f);
        EXPECT_GT(-steer * -w.GetPose(c.body).position.x, 1.0f);               // left is -X
        EXPECT_LT(std::abs(w.GetWheelInputs(c.wheels[2]).steerAngle), 1e-6f);  // rear fixed
    }
}

TEST_F(FlatGround, WheelDampingRateOf800SlowsItHardAndQuarterLetsItRoll) {
    struct Case {
        float rate;
        float minSpeed;
        float maxSpeed;
    };
    for (const Case& c : {Case{0.25f, 9.0f, 10.5f}, Case{800.0f, 0.0f, 3.0f}}) {
        SCOPED_TRACE(c.rate);
        PhysicsWorld w;
        AddFlatGround(w);
        Offroader car2 = SpawnCar(w, glm::vec3(0));
        // The wheels' own damping alone: no engine braking or rolling resistance on top.
        car2.model.settings.engineBraking = car2.model.settings.rollingResistance = car2.model.settings.airDrag = 0.0f;
        Drive(w, car2, 0.5f);
        w.SetVelocity(car2.body, glm::vec3(0, 0, 10));
        Drive(w, car2, 0.2f);
        for (WheelId id : car2.wheels) {
            w.SetWheelDampingRate(id, c.rate);
        }
        Drive(w, car2, 2.0f);
        EXPECT_GE(car2.model.ForwardSpeed(w), c.minSpeed);
        EXPECT_LE(car2.model.ForwardSpeed(w), c.maxSpeed);
    }
}

TEST_F(FlatGround, OneMuddyWheelDragsButTheVehicleStillRolls) {
    Launch(10.0f);
    world.SetWheelDampingRate(car.wheels[2], 800.0f);
    Drive(world, car, 1.0f);
    const float speed = car.model.ForwardSpeed(world);
    EXPECT_LT(speed, 9.0f);
    EXPECT_GT(speed, 3.0f);
    EXPECT_LT(std::abs(world.GetWheelState(car.wheels[2]).rpm), std::abs(world.GetWheelState(car.wheels[3]).rpm));
}

TEST_F(FlatGround, DisabledControllerAppliesNothingAndRollsFree) {
    Launch(8.0f);
    const float launched = car.model.ForwardSpeed(world);  // engine braking has had its 0.3 s
    car.model.controls.throttle = 1.0f;
    Brake(car, true);
    car.model.controls.enabled = false;
    Drive(world, car, 2.0f);
    EXPECT_GT(launched, 7.0f);
    EXPECT_NEAR(car.model.ForwardSpeed(world), launched, 0.5f);
    for (WheelId id : car.wheels) {
        EXPECT_EQ(world.GetWheelInputs(id).motorTorque, 0.0f);
        EXPECT_EQ(world.GetWheelInputs(id).brakeTorque, 0.0f);
    }
}

TEST_F(FlatGround, ReverseThrottleDrivesBackwardsUpToItsReverseTopSpeed) {
    car.model.controls.throttle = -1.0f;
    Drive(world, car, 6.0f);
    EXPECT_LT(car.model.ForwardSpeed(world), -3.0f);
    EXPECT_GT(car.model.ForwardSpeed(world), -car.model.settings.reverseTopSpeed - 0.5f);
}

TEST_F(FlatGround, WheelVisualSpinsWithTheWheelAndSteers) {
    Launch(5.0f);
    car.model.controls.steer = 1.0f;
    Drive(world, car, 0.5f);  // the steering ramp reaches full steer
    car.model.FixedStep(world);
    world.Step();
    const Pose pose = world.GetPose(car.body);
    const Pose front = world.GetWheelVisualPose(car.wheels[0]);
    // The visual's axle (local X) is turned right by the steer angle about the body's up.
    const glm::vec3 axle = glm::inverse(pose.rotation) * (front.rotation * glm::vec3(1, 0, 0));
    const float steered = world.GetWheelInputs(car.wheels[0]).steerAngle;
    EXPECT_GT(steered, 0.5f * car.model.settings.maxSteerAngle);
    EXPECT_NEAR(glm::degrees(std::atan2(-axle.z, axle.x)), steered, 1.0f);
    EXPECT_NEAR((glm::inverse(pose.rotation) * (front.position - pose.position)).x, -0.85f, 0.05f);
    // Rolling forwards turns the visual's top forwards (positive about X).
    const glm::quat before = world.GetWheelVisualPose(car.wheels[2]).rotation;
    world.Step();
    const glm::quat after = world.GetWheelVisualPose(car.wheels[2]).rotation;
    const glm::vec3 top = (glm::inverse(before) * after) * glm::vec3(0, 1, 0);
    EXPECT_GT(top.z, 0.05f);
}

// A key or button (exactly -1, 0 or 1) is ramped; a stick's value in between is followed at once.
TEST_F(FlatGround, KeysRampTheControlsAndAStickIsFollowedAtOnce) {
    const VehicleSettings& set = car.model.settings;
    struct Case {
        float from;
        float to;
        float afterOneStep;
    };
    const Case throttle[] = {
        {0.0f, 1.0f, set.throttleRise * kFixedStep},          // building up
        {1.0f, 0.0f, 1.0f - set.throttleFall * kFixedStep},   // letting go
        {1.0f, -1.0f, 1.0f - set.throttleFall * kFixedStep},  // across the middle: let go first
        {0.0f, 0.5f, 0.5f},                                   // a stick
        {0.2f, -0.7f, -0.7f},
    };
    for (const Case& c : throttle) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        car.model.response.throttle = c.from;
        car.model.controls.throttle = c.to;
        car.model.FixedStep(world);
        EXPECT_NEAR(car.model.response.throttle, c.afterOneStep, 1e-5f);
    }
    car.model.response = {};
    car.model.controls.throttle = 0.0f;
    car.model.controls.steer = 1.0f;
    car.model.FixedStep(world);
    EXPECT_NEAR(car.model.response.steer, set.steerRise * kFixedStep, 1e-5f);
    for (int i = 0; i < 40; ++i) car.model.FixedStep(world);
    EXPECT_EQ(car.model.response.steer, 1.0f);
    // Disabled, it starts again from rest.
    car.model.controls.enabled = false;
    car.model.FixedStep(world);
    EXPECT_EQ(car.model.response.steer, 0.0f);
}

TEST(VehicleSteering, TheSteerAngleNarrowsWithSpeed) {
    VehicleModel model;
    model.settings.maxSteerAngle = 30.0f;
    model.settings.steerFadeSpeed = 20.0f;
    EXPECT_FLOAT_EQ(model.SteerAngleAt(0.0f), 30.0f);
    EXPECT_FLOAT_EQ(model.SteerAngleAt(20.0f), 15.0f);
    EXPECT_FLOAT_EQ(model.SteerAngleAt(-20.0f), 15.0f);  // backwards too
    model.settings.steerFadeSpeed = 0.0f;                // off
    EXPECT_FLOAT_EQ(model.SteerAngleAt(25.0f), 30.0f);
}

// Flat out from rest on loose ground: traction control holds the driven wheels near the slip
// where the tyre grips best (where its side grip survives), and pulls away no slower than
// wheels spinning free.
TEST(VehicleTraction, TractionControlKeepsTheSlipNearItsBestWithoutLosingDrive) {
    float speeds[2] = {};
    float slips[2] = {};
    for (int on = 0; on < 2; ++on) {
        PhysicsWorld world;
        AddFlatGround(world, 2000.0f, 0.4f);
        Offroader car = SpawnCar(world, glm::vec3(0));
        Drive(world, car, 0.5f);
        car.model.settings.tractionSlip = on ? 1.0f : 0.0f;
        car.model.controls.allWheelDrive = false;
        car.model.controls.throttle = 1.0f;
        Drive(world, car, 2.0f);
        speeds[on] = car.model.ForwardSpeed(world);
        slips[on] = world.GetWheelState(car.wheels[2]).forwardSlip;
    }
    const float ideal = OffroaderDesc::DefaultWheel().idealSlip;
    EXPECT_LT(slips[1], 2.5f * ideal);
    EXPECT_GT(slips[0], 4.0f * ideal);
    EXPECT_GT(speeds[1], 0.97f * speeds[0]);
    EXPECT_GT(speeds[1], 1.5f);
}

// A slope built along +Z, rising at `degrees`.
struct Slope {
    explicit Slope(float degrees, float friction = 1.0f)
        : tilt(glm::angleAxis(glm::radians(-degrees), glm::vec3(1, 0, 0))) {
        AddStaticBox(world, tilt * glm::vec3(0, -0.5f, 30), glm::vec3(40, 1, 80), friction, tilt);
        OffroaderDesc desc;
        desc.pose = {tilt * glm::vec3(0, RestHeight(), 0), tilt};
        car = BuildOffroader(world, desc);
    }
    // Distance climbed along the slope after holding the brake, then full throttle.
    float Climb(bool allWheelDrive, float seconds) {
        car.model.controls.allWheelDrive = allWheelDrive;
        Brake(car, true);
        Drive(world, car, 1.0f);
        Brake(car, false);
        car.model.controls.throttle = 1.0f;
        Drive(world, car, seconds);
        return (glm::inverse(tilt) * world.GetPose(car.body).position).z;
    }
    glm::quat tilt;
    PhysicsWorld world;
    Offroader car;
};

TEST(VehicleSlope, TwentyEightDegreesIsClimbedWithAllWheelDriveOnly) {
    EXPECT_GT(Slope(28.0f).Climb(true, 6.0f), 10.0f);
    EXPECT_LT(Slope(28.0f).Climb(false, 6.0f), 1.0f);
}

TEST(VehicleSlope, BrakesHoldItParked) {
    Slope slope(20.0f);
    Brake(slope.car, true);
    Drive(slope.world, slope.car, 1.0f);
    const glm::vec3 start = slope.world.GetPose(slope.car.body).position;
    Drive(slope.world, slope.car, 3.0f);
    EXPECT_LT(glm::length(slope.world.GetPose(slope.car.body).position - start), 0.1f);
}

// Braking hard while steering left on ice-like ground.
float YawWhileBrakingOnLowGrip(bool antiLock) {
    PhysicsWorld world;
    AddFlatGround(world, 2000.0f, 0.2f);
    Offroader car = SpawnCar(world, glm::vec3(0));
    Drive(world, car, 0.5f);
    world.SetVelocity(car.body, glm::vec3(0, 0, 15));
    Drive(world, car, 0.5f);
    car.model.controls.antiLock = antiLock;
    Brake(car, true);
    car.model.controls.steer = -1.0f;
    Drive(world, car, 1.5f);
    EXPECT_GT(Speed(world, car.body), 9.0f);  // low grip: it is still sliding on
    return YawLeftDegrees(world, car.body);
}

TEST(VehicleLowGrip, AntiLockKeepsSteeringWhileLockedWheelsLoseIt) {
    EXPECT_GT(YawWhileBrakingOnLowGrip(true), 8.0f);
    EXPECT_LT(std::abs(YawWhileBrakingOnLowGrip(false)), 3.0f);
}

TEST(VehicleTerrain, DrivesOnAHeightfield) {
    PhysicsWorld world;
    const int n = 129;
    std::vector<float> heights(static_cast<std::size_t>(n * n));
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            heights[static_cast<std::size_t>(z * n + x)] =
                0.4f * std::sin(0.3f * static_cast<float>(x)) * std::cos(0.25f * static_cast<float>(z));
        }
    }
    BodyDesc ground;
    ground.type = BodyType::Static;
    ground.pose.position = glm::vec3(-64, 0, -64);
    const BodyId terrain = world.CreateBody(ground);
    ColliderDesc hf;
    hf.shape = HeightfieldShape{heights.data(), n, n, glm::vec2(1.0f), -0.4f, 0.4f};
    ASSERT_NE(world.CreateCollider(terrain, hf), ColliderId::None);
    Offroader car = SpawnCar(world, glm::vec3(0, 0.6f, 0));
    car.model.controls.throttle = 0.6f;
    Drive(world, car, 5.0f);
    const Pose pose = world.GetPose(car.body);
    EXPECT_GT(pose.position.z, 20.0f);
    EXPECT_GT(pose.position.y, 0.3f);  // on the terrain, not through it
    EXPECT_GT((pose.rotation * glm::vec3(0, 1, 0)).y, 0.9f);
    int grounded = 0;
    for (WheelId w : car.wheels) {
        grounded += world.GetWheelState(w).grounded;
        EXPECT_EQ(world.GetWheelState(w).hit.body, terrain);
    }
    EXPECT_GE(grounded, 3);
}

// What a line cast down a wheel's suspension from the car's read-back pose hits, beside the
// wheel's own ray.
std::optional<RayHit> CastDownSuspension(const PhysicsWorld& world, const Offroader& car, WheelId w) {
    RayQuery query;
    query.triggers = QueryTriggers::Ignore;
    query.ignoreBody = car.body;
    const Pose pose = world.GetPose(car.body);
    const WheelParams p = world.GetWheelParams(w);
    const glm::vec3 top = pose.position + pose.rotation * p.centre;
    const glm::vec3 bottom = top - pose.rotation * glm::vec3(0, 1, 0) * (p.suspensionDistance + p.radius);
    return world.LineCast(top, bottom, query);
}

// Drives the car `steps` steps; after each, every wheel must be grounded exactly when a line
// cast down its suspension hits, and `check` sees the wheel's state beside that hit.
template <class Check>
void CompareWheelsWithLineCasts(PhysicsWorld& world, Offroader& car, int steps, Check check) {
    for (int step = 0; step < steps; ++step) {
        car.model.FixedStep(world);
        world.Step();
        for (WheelId w : car.wheels) {
            const std::optional<RayHit> cast = CastDownSuspension(world, car, w);
            const WheelState s = world.GetWheelState(w);
            ASSERT_EQ(s.grounded, cast.has_value()) << "step " << step;
            if (cast) check(step, s, *cast);
        }
    }
}

// Two fields, one turned and raised where they overlap: each wheel's ray, which walks the
// candidates gathered once for the whole vehicle, finds what a line cast down the same
// suspension finds (the point to rounding: the test works the ray out from the read-back pose).
TEST(VehicleTerrain, WheelRaysFindALineCastsHitAcrossOverlappingFields) {
    PhysicsWorld world;
    auto field = [](int n, float amplitude, float offset) {
        std::vector<float> h(static_cast<std::size_t>(n * n));
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                h[static_cast<std::size_t>(z * n + x)] = offset + amplitude * std::sin(0.37f * static_cast<float>(x)) *
                                                                      std::cos(0.29f * static_cast<float>(z));
        return h;
    };
    const std::vector<float> low = field(65, 0.1f, 0.0f);
    const std::vector<float> high = field(33, 0.08f, 0.06f);
    BodyDesc a;
    a.type = BodyType::Static;
    a.pose.position = glm::vec3(-32, 0, -32);
    ColliderDesc hfA;
    hfA.shape = HeightfieldShape{low.data(), 65, 65, glm::vec2(1.0f), -0.1f, 0.1f};
    const ColliderId lowId = world.CreateCollider(world.CreateBody(a), hfA);
    BodyDesc b;
    b.type = BodyType::Static;
    b.pose = {glm::vec3(6, 0, 16), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))};
    ColliderDesc hfB;
    hfB.shape = HeightfieldShape{high.data(), 33, 33, glm::vec2(1.0f), -0.05f, 0.2f};
    const ColliderId highId = world.CreateCollider(world.CreateBody(b), hfB);
    ASSERT_NE(lowId, ColliderId::None);
    ASSERT_NE(highId, ColliderId::None);
    AddStaticBox(world, glm::vec3(30, 0.5f, 30), glm::vec3(2, 1, 2));  // a candidate that is no field
    Offroader car = SpawnCar(world, glm::vec3(0, 0.5f, 0), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    car.model.controls.throttle = 0.6f;
    car.model.controls.steer = 0.15f;
    int onLow = 0;
    int onHigh = 0;
    CompareWheelsWithLineCasts(world, car, 300, [&](int step, const WheelState& s, const RayHit& cast) {
        ASSERT_EQ(s.hit.collider, cast.collider) << "step " << step;
        EXPECT_LT(glm::length(s.hit.point - cast.point), 1e-4f) << "step " << step;
        onLow += s.hit.collider == lowId;
        onHigh += s.hit.collider == highId;
    });
    EXPECT_GT(onLow, 20);
    EXPECT_GT(onHigh, 20);
}

// A wheel rolling along a 10 cm plank stands on it every step, as a line cast down its
// suspension says (the exact box test; a convex cast let it drop to the ground now and then).
TEST(VehicleTerrain, WheelsOnAPlankStandOnIt) {
    PhysicsWorld world;
    AddFlatGround(world);
    Offroader car = SpawnCar(world, glm::vec3(0));
    const float track = world.GetWheelParams(car.wheels[0]).centre.x;
    const BodyId plank = AddStaticBox(world, glm::vec3(track, 0.05f, 18), glm::vec3(1, 0.1f, 30));
    car.model.controls.throttle = 0.4f;
    int onPlank = 0;
    CompareWheelsWithLineCasts(world, car, 400, [&](int step, const WheelState& s, const RayHit& cast) {
        ASSERT_EQ(s.hit.body, cast.body) << "step " << step;
        onPlank += s.hit.body == plank;
    });
    EXPECT_GT(onPlank, 300);  // both wheels of that side, most of the way
}

}  // namespace
}  // namespace tb::test
