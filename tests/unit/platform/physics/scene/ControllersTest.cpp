// Wheels, the vehicle controller and its input stage, joints added by code, the walking
// character and the terrain.
#include "SceneFixture.h"

#include <limits>

#include "platform/physics/scene/CharacterController.h"
#include "platform/physics/scene/ConfigurableJoint.h"
#include "platform/physics/scene/Physics.h"
#include "platform/physics/scene/PlayArea.h"
#include "platform/physics/scene/Terrain.h"
#include "platform/physics/scene/VehicleController.h"

namespace tb::test {
namespace {

// Counts its calls and drives with fixed commands.
struct ScriptedInput : VehicleInput {
    // The factory hands its instance to the controller, so tests steer and read it through
    // statics. These outlive a test, which is why SetUp resets them.
    static inline int calls = 0;
    static inline float throttle = 0.0f;
    void Main(VehicleController&) override {
        ++calls;
        yAxis = throttle;
    }
};

class Controllers : public PhysicsScene {
protected:
    void SetUp() override {
        PhysicsScene::SetUp();
        // Must be set before Car builds a controller, since the controller already has its input
        // when Car returns.
        VehicleController::SetInputFactory([] { return std::make_unique<ScriptedInput>(); });
        ScriptedInput::calls = 0;
        ScriptedInput::throttle = 0.0f;
        StaticBox("Ground", {0, -0.5f, 0}, {400, 1, 400}).GetComponent<BoxCollider>()->friction = 1.0f;
    }
    // The factory is static and would otherwise go on giving ScriptedInput to controllers made by
    // later tests.
    void TearDown() override { VehicleController::SetInputFactory({}); }

    // A 4x4 like the proving ground's: chassis child, two axles of two wheels.
    GameObject& Car(const glm::vec3& at) {
        GameObject& car = Body("Car", at);
        car.GetComponent<Rigidbody>()->SetMass(1800);
        GameObject& chassis = GameObject::Create("Chassis", &car);
        chassis.AddComponent<BoxCollider>().size = {1.9f, 1.0f, 4.3f};
        auto& controller = car.AddComponent<VehicleController>();
        controller.allWheelDrive = true;
        // Axle 0 is the front one, which steers, and axle 1 the rear. Tests rely on this order
        // when they take axles[0].
        for (int a = 0; a < 2; ++a) {
            GameObject& axleObject = GameObject::Create(a ? "Rear" : "Front", &car);
            auto& axle = axleObject.AddComponent<VehicleAxle>();
            axle.steering = a == 0;
            for (int side = 0; side < 2; ++side) {
                GameObject& w = GameObject::Create(side ? "R" : "L", &axleObject);
                // Side 0 is left at -x, and the front is at +z: the rear left wheel (a = 1, side =
                // 0) goes to (-0.85, -0.25, -1.45).
                w.transform().SetLocalPosition({side ? 0.85f : -0.85f, -0.25f, a ? -1.45f : 1.45f});
                (side ? axle.rightWheel : axle.leftWheel) = Ref<WheelCollider>(&w.AddComponent<WheelCollider>());
            }
            controller.axles.push_back(Ref<VehicleAxle>(&axle));
        }
        return car;
    }
};

TEST_F(Controllers, TheInputStageRunsOncePerFixedStepOnlyWhileEnabled) {
    GameObject& car = Car({0, 0.9f, 0});
    auto& controller = *car.GetComponent<VehicleController>();
    ASSERT_NE(controller.input(), nullptr);
    Steps(10);
    EXPECT_EQ(ScriptedInput::calls, 10);
    controller.SetEnabled(false);
    // The world keeps stepping here, so a count that stays at 10 comes from the disabled
    // controller and not from a stopped simulation.
    Steps(5);
    EXPECT_EQ(ScriptedInput::calls, 10);
}

TEST_F(Controllers, ThrottleDrivesAndADisabledControllerLetsItRollFree) {
    GameObject& car = Car({0, 0.9f, 0});
    auto& controller = *car.GetComponent<VehicleController>();
    auto& rb = *car.GetComponent<Rigidbody>();
    // One second (50 steps of 0.02 s) for the car to drop onto its wheels before anything is
    // measured.
    Steps(50);
    ScriptedInput::throttle = 1.0f;
    controller.brake = true;  // the brake holds it while set
    controller.brakeTorque = controller.maxBrakeTorque;
    Steps(50);
    // The scripted throttle is already at full here, so the brake has to win against the engine
    // and not merely hold a parked car.
    EXPECT_LT(rb.speed(), 1.0f);
    controller.brake = false;
    controller.brakeTorque = 0;
    Steps(150);
    const float driven = controller.forwardSpeed();
    EXPECT_GT(driven, 8.0f);
    EXPECT_GT(controller.drivenWheelRpm(), 100.0f);
    controller.SetEnabled(false);  // no drive and no brake left on the wheels
    // No step runs between disabling and these checks, so SetEnabled itself has to clear the
    // torques; waiting for the next step to do so would fail.
    const auto* wheel = controller.axles[0]->leftWheel.get();
    EXPECT_EQ(wheel->motorTorque(), 0.0f);
    EXPECT_EQ(wheel->brakeTorque(), 0.0f);
    Steps(50);
    // One second of free rolling may cost at most a fifth of the speed: from 10 m/s the car must
    // still do more than 8.
    EXPECT_GT(controller.forwardSpeed(), 0.8f * driven);
}

TEST_F(Controllers, WheelDampingRateResistsTheWheelsSpin) {
    GameObject& car = Car({0, 0.9f, 0});
    auto& controller = *car.GetComponent<VehicleController>();
    Steps(20);
    ScriptedInput::throttle = 1.0f;
    Steps(100);
    // With the controller off, neither drive nor brake acts on the wheels, so the loss of speed
    // measured below is down to the damping. The test above bounds the same 50 steps without it:
    // over 80 % of the speed is kept there, under half here.
    controller.SetEnabled(false);
    for (const auto& axle : controller.axles) {
        axle->leftWheel->SetWheelDampingRate(800);
        axle->rightWheel->SetWheelDampingRate(800);
    }
    const float before = controller.forwardSpeed();
    Steps(50);
    EXPECT_LT(controller.forwardSpeed(), 0.5f * before);
}

TEST_F(Controllers, AJointAddedByCodeHoldsAndReleases) {
    // Without gravity the boxes hang at y = 1, clear of the fixture's ground, so friction cannot
    // hide what the joint does.
    physics.world().SetGravity(glm::vec3(0));
    GameObject& truck = Body("Truck", {0, 1, 0});
    truck.AddComponent<BoxCollider>();
    GameObject& trailer = Body("Trailer", {0, 1, -3});
    trailer.AddComponent<BoxCollider>();
    Steps(1);
    auto& joint = trailer.AddComponent<ConfigurableJoint>();
    joint.SetConnectedBody(truck.GetComponent<Rigidbody>());
    for (int axis = 0; axis < 3; ++axis) joint.SetMotion(axis, JointMotion::Limited);
    joint.SetAnchor({0, 0.1f, 1});
    // Checked without a step in between: the joint connects as soon as it has its body, and lets
    // go just as directly when the body is set to null below.
    EXPECT_TRUE(joint.isConnected());
    truck.GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
    Steps(50);
    // The trailer began at z = -3 with no speed of its own, so it has come over 1.5 m by the
    // joint's pull.
    EXPECT_GT(trailer.transform().position().z, -1.5f);  // pulled along
    joint.SetConnectedBody(nullptr);
    EXPECT_FALSE(joint.isConnected());
    // Stopped by hand, so that any further movement in the next half second could only come from a
    // joint that still holds.
    trailer.GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    const float left = trailer.transform().position().z;
    Steps(25);
    EXPECT_NEAR(trailer.transform().position().z, left, 0.05f);
    EXPECT_GT(truck.transform().position().z, left + 3.0f);
}

TEST_F(Controllers, TheCharacterFallsWalksAndIsStoppedByAWall) {
    StaticBox("Wall", {0, 1, 5}, {4, 4, 1});
    GameObject& walker = GameObject::Create("Walker");
    walker.transform().SetPosition({0, 2, 0});
    auto& character = walker.AddComponent<CharacterController>();
    character.center = {0, 0.9f, 0};
    Steps(50);  // nobody moves it: it still falls
    EXPECT_TRUE(character.isGrounded());
    // The capsule's centre is 0.9 above the object's origin, so the origin is at the feet and
    // rests at ground height.
    EXPECT_NEAR(walker.transform().position().y, 0.0f, 0.05f);
    // 100 moves of 0.08 ask for 8 m, well beyond the wall. Its near face is at 5 - 0.5 = 4.5, and
    // the character's centre stops one radius before that.
    for (int i = 0; i < 100; ++i) {
        character.Move({0, 0, 0.08f});
        Steps(1);
    }
    EXPECT_NEAR(walker.transform().position().z, 5 - 0.5f - character.radius, 0.05f);
}

TEST_F(Controllers, TerrainHeightsMatchTheColliderAndFeaturesShapeThem) {
    GameObject& ground = GameObject::Create("Hills");
    ground.transform().SetPosition({-50, 5, -50});  // above the fixture's ground
    auto& terrain = ground.AddComponent<Terrain>();
    terrain.size = {100, 0, 100};
    terrain.resolution = 65;
    terrain.hillHeight = 3;
    GameObject& flat = GameObject::Create("Flat", &ground);
    flat.transform().SetLocalPosition({50, 1.5f, 50});
    flat.AddComponent<TerrainFeature>().size = {10, 0, 10};
    ground.AddComponent<TerrainCollider>();
    Steps(1);
    // The feature's height is local to the terrain: 5 + 1.5 = 6.5 in the world. Its 10 x 10 area
    // is centred on the world's origin, at local (50, 50), so it reaches 5 m each way and holds
    // (2, -3).
    EXPECT_NEAR(terrain.SampleHeight({2, 0, -3}), 6.5f, 1e-4);  // inside the flat area
    // Points outside the flat area and off the sample grid, so that the height between samples is
    // compared with the collider's surface too.
    for (const glm::vec3 p : {glm::vec3(-31.3f, 0, 17.7f), glm::vec3(40.1f, 0, -22.9f), glm::vec3(13.0f, 0, 33.3f)}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(p + glm::vec3(0, 50, 0), {0, -1, 0}, 100, Physics::kAllLayers, hit));
        EXPECT_NEAR(hit.point.y, terrain.SampleHeight(p), 2e-3) << p.x;
    }
    std::vector<float> first = terrain.Heights();
    terrain.Regenerate();
    EXPECT_EQ(first, terrain.Heights());  // the same values give the same ground
    // One below the smallest grid allowed. The terrain then has no heights at all, and the
    // collider loses its shape at the next step instead of keeping the old ground.
    terrain.resolution = 1;
    terrain.Regenerate();
    Steps(1);
    EXPECT_TRUE(terrain.Heights().empty());
    EXPECT_EQ(ground.GetComponent<TerrainCollider>()->colliderId(), ColliderId::None);
    EXPECT_EQ(Log::CountContaining("Terrain on /Hills: resolution must be 2 to 4097, got 1"), 1u);
}

TEST_F(Controllers, ARimRaisesOnlyTheBorderAndBadRimValuesAreRefused) {
    GameObject& ground = GameObject::Create("Hills");
    auto& terrain = ground.AddComponent<Terrain>();
    terrain.size = {100, 0, 100};
    terrain.resolution = 51;  // a sample every 2 m
    // A copy taken before the rim is set, as the baseline for the hills alone.
    const std::vector<float> open = terrain.Heights();
    terrain.rimWidth = 10;
    terrain.rimHeight = 20;
    terrain.Regenerate();
    const std::vector<float>& rimmed = terrain.Heights();
    // Rows run along x, one after another in z: sample (2, 25) is at index 25 * 51 + 2 = 1277.
    auto at = [](const std::vector<float>& h, int x, int z) { return h[static_cast<std::size_t>(z * 51 + x)]; };
    EXPECT_NEAR(at(rimmed, 0, 25) - at(open, 0, 25), 20.0f, 1e-4);  // on the border: the whole rise
    EXPECT_NEAR(at(rimmed, 25, 50) - at(open, 25, 50), 20.0f, 1e-4);
    // The rise fades inwards by a smoothstep. 4 m of a 10 m rim is t = 0.4, t * t * (3 - 2t) =
    // 0.352, and 20 * (1 - 0.352) = 12.96 m remain.
    EXPECT_NEAR(at(rimmed, 2, 25) - at(open, 2, 25), 20.0f * (1 - 0.4f * 0.4f * (3 - 0.8f)), 1e-3);  // 4 m in
    EXPECT_EQ(at(rimmed, 5, 25), at(open, 5, 25));  // 10 m in: the hills as they were
    EXPECT_EQ(at(rimmed, 25, 25), at(open, 25, 25));
    // NaN is tried as well because it compares false with everything, so a plain "below 0" test
    // would let it pass. Each refused value logs its own line, which makes two.
    for (const float width : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        terrain.rimWidth = width;
        terrain.Regenerate();
        EXPECT_TRUE(terrain.Heights().empty());
    }
    EXPECT_EQ(Log::CountContaining("Terrain on /Hills: rimWidth must be 0 or more and rimHeight a number"), 2u);
}

TEST_F(Controllers, APlayAreaFiresOnceALeaverAndReturnsItToItsLastSafePose) {
    GameObject& areaObject = GameObject::Create("Area");
    auto& area = areaObject.AddComponent<PlayArea>();
    // Centred on the origin, the area reaches 20 m each way, so each pose below that has a 30 or a
    // -25 in it is outside.
    area.size = {40, 40, 40};
    GameObject& crate = Body("Crate", {0, 1, 0});
    crate.AddComponent<BoxCollider>();
    area.watch.push_back(Ref<GameObject>(&crate));
    Steps(1);
    EXPECT_EQ(area.leaves, 0);
    crate.transform().SetPosition({5, 1, 5});
    Steps(1);
    area.MarkSafe();  // a checkpoint passed here
    // Read back instead of using {5, 1, 5}, because the step has already let the crate fall a
    // little.
    const glm::vec3 safe = crate.transform().position();

    // Outside by three faces: one leave each, however long it stays out, and back at the safe
    // pose standing still.
    const glm::vec3 outside[] = {{30, 1, 0}, {0, 1, -30}, {0, -25, 0}};
    int expected = 0;
    for (const glm::vec3& p : outside) {
        crate.transform().SetPosition(p);
        // At 9 m/s the crate drifts about half a metre in three steps, so it stays outside
        // throughout. The speed is also there to show that ReturnToSafe takes it away.
        crate.GetComponent<Rigidbody>()->SetVelocity({0, 0, 9});
        Steps(3);
        EXPECT_EQ(area.leaves, ++expected) << p.x << " " << p.z;
        area.ReturnToSafe();
        EXPECT_NEAR(glm::distance(crate.transform().position(), safe), 0.0f, 1e-4);
        EXPECT_NEAR(glm::length(crate.GetComponent<Rigidbody>()->velocity()), 0.0f, 1e-4);
        Steps(1);
    }
    // A safe mark never takes a pose outside.
    crate.transform().SetPosition({30, 1, 0});
    area.MarkSafe();
    area.ReturnToSafe();
    EXPECT_NEAR(glm::distance(crate.transform().position(), safe), 0.0f, 1e-4);

    // A pose that is no number counts as outside, and never reaches the physics world: the
    // body stays where it was, and says so once however often it is tried.
    Steps(1);
    for (int i = 0; i < 3; ++i) {
        crate.transform().SetPosition({std::numeric_limits<float>::infinity(), 1, 0});
        Steps(2);
        EXPECT_TRUE(std::isfinite(crate.transform().position().x));
        // Seven steps at most since the return, 0.14 s: about 0.1 m of falling at 9.81 m/s², well
        // within the limit.
        EXPECT_LT(glm::distance(crate.transform().position(), safe), 0.5f);  // it only fell on
    }
    // Three leaves from the poses outside and three from the infinite ones. The visit to {30, 1,
    // 0} for the safe mark adds none, as no step ran while the crate was there.
    EXPECT_EQ(area.leaves, 6);
    EXPECT_EQ(Log::CountContaining("/Crate: game code gave a pose that is no number; put back at its last good one"),
              1u);
}

}  // namespace
}  // namespace tb::test
