// Dressing on a physics vehicle: wheel visuals spin with the wheels' rpm, the centre of mass
// is set at start, the rope lays and fastens its rings.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "driving/RopeChain.h"
#include "driving/VehicleBody.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// Member order matters: the input and physics systems are built on the world, so it has to be
// constructed before them and destroyed after them.
class PhysicsDressing : public ::testing::Test {
protected:
    // Time and Log keep their state outside the fixture, so each test starts them afresh;
    // otherwise error lines from an earlier test would enter the counts checked here.
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
    }
    World world;
    InputSystem input{world};
    PhysicsSystem physics{world};
};

// Degrees the visual has turned about its own x axis, signed.
float TurnAboutX(const GameObject& visual) {
    // A turn by angle a about x has x = sin(a/2) and w = cos(a/2), so twice atan2(x, w) gives a
    // with its sign: at 90 degrees both are 0.707, atan2 gives 45, doubled 90. This holds only
    // while the visual turns about x alone.
    const glm::quat q = visual.transform().localRotation();
    return glm::degrees(2.0f * std::atan2(q.x, q.w));
}

// Gives the four wheels known speeds, lets them coast for a quarter of a second and compares each
// visual's angle with the speed of its wheel.
TEST_F(PhysicsDressing, A60RpmWheelTurnsItsVisual360DegreesASecond) {
    physics.world().SetGravity(glm::vec3(0));  // in the air, so the wheels spin free
    GameObject& car = GameObject::Create("Car");
    car.AddComponent<Rigidbody>().SetMass(1000);
    auto& spin = car.AddComponent<wheelrotate>();
    Ref<WheelCollider>* wheels[] = {&spin.wheelFL, &spin.wheelFR, &spin.wheelBL, &spin.wheelBR};
    Ref<GameObject>* visuals[] = {&spin.wheelFLTrans, &spin.wheelFRTrans, &spin.wheelBLTrans, &spin.wheelBRTrans};
    const float rpm[] = {60, -60, 30, 0};
    for (int i = 0; i < 4; ++i) {
        GameObject& w = GameObject::Create("Wheel" + std::to_string(i), &car);
        auto& collider = w.AddComponent<WheelCollider>();
        // Without damping a wheel keeps its speed once the torque is gone, which the coasting part
        // relies on.
        collider.SetWheelDampingRate(0);
        *wheels[i] = Ref<WheelCollider>(&collider);
        *visuals[i] = Ref<GameObject>(&GameObject::Create("Visual", &w));
    }
    // One step of torque brings each wheel to its rpm: w = dt T / I, I = m r^2 / 2.
    for (int i = 0; i < 4; ++i) {
        // The wheel counts as a solid disc. 60 rpm is one turn a second, or 2 pi rad/s, so the
        // torque is 2 pi times the inertia, divided by the step.
        const WheelParams& p = (*wheels[i])->params();
        const float inertia = 0.5f * p.mass * p.radius * p.radius;
        (*wheels[i])->SetMotorTorque(rpm[i] / 60.0f * 2.0f * glm::pi<float>() * inertia / kFixedStep);
    }
    world.Frame(0.02);
    for (auto* w : wheels) (*w)->SetMotorTorque(0);
    // Whatever the visuals turned during the torque frame is wiped, so the angles below come from
    // the coasting frames alone.
    for (auto* v : visuals) (*v)->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    ASSERT_NEAR(spin.wheelFL->rpm(), 60.0f, 0.01f);
    // 60 rpm is 360 degrees a second, so 0.25 s gives 90, and 30 rpm gives 45. Staying under half
    // a turn keeps the measured angle unambiguous.
    for (int i = 0; i < 15; ++i) world.Frame(1.0 / 60);  // a quarter of a second
    EXPECT_NEAR(TurnAboutX(*spin.wheelFLTrans), 90.0f, 0.2f);
    EXPECT_NEAR(TurnAboutX(*spin.wheelFRTrans), -90.0f, 0.2f);  // backwards
    EXPECT_NEAR(TurnAboutX(*spin.wheelBLTrans), 45.0f, 0.2f);
    EXPECT_NEAR(TurnAboutX(*spin.wheelBRTrans), 0.0f, 1e-4f);
}

// No wheel is assigned, so both frames log one error each. The second line shows that the first
// failure did not switch the component off.
TEST_F(PhysicsDressing, AMissingWheelStopsThatFramesSpinOnly) {
    GameObject::Create("Car").AddComponent<wheelrotate>();
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    EXPECT_EQ(Log::CountContaining("missing reference"), 2u);
}

TEST_F(PhysicsDressing, CentreOfMassIsSetOnceAtStart) {
    GameObject& car = GameObject::Create("Car");
    auto& rb = car.AddComponent<Rigidbody>();
    auto& com = car.AddComponent<CentreOfMasss>();
    com.com = {0, -0.4f, 0.2f};
    world.Frame(0.02);
    // The test never sets rb; the component found the body on its own object.
    EXPECT_EQ(com.rb.get(), &rb);
    EXPECT_EQ(rb.centerOfMass(), glm::vec3(0, -0.4f, 0.2f));
    com.com = {1, 1, 1};  // later changes have no effect
    world.Frame(0.02);
    EXPECT_EQ(rb.centerOfMass(), glm::vec3(0, -0.4f, 0.2f));
    // With no Rigidbody beside it the component logs a missing reference. The count of one also
    // shows that the car above logged none.
    GameObject::Create("Bare").AddComponent<CentreOfMasss>();
    world.Frame(0.02);
    EXPECT_EQ(Log::CountContaining("missing reference"), 1u);
}

TEST_F(PhysicsDressing, TheRopeLaysItsRingsBetweenTheEndsAndFastensBoth) {
    physics.world().SetGravity(glm::vec3(0));
    auto body = [&](const char* name, float z, float mass) -> Rigidbody& {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition({0, 1, z});
        o.AddComponent<BoxCollider>();
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetMass(mass);
        return rb;
    };
    Rigidbody& towed = body("Towed", -10, 500);
    Rigidbody& tower = body("Tower", 0, 2000);
    GameObject& rope = GameObject::Create("Rope");
    // The rope stays inactive while it is built, so RopeChain goes live only after its rings, ends
    // and anchors are in place.
    rope.SetActive(false);
    std::vector<GameObject*> rings;
    for (int i = 0; i < 4; ++i) {
        GameObject& r = GameObject::Create("Ring" + std::to_string(i), &rope);
        r.AddComponent<Rigidbody>().SetMass(25);
        r.AddComponent<CapsuleCollider>();
        r.AddComponent<ConfigurableJoint>();
        rings.push_back(&r);
    }
    auto& chain = rope.AddComponent<RopeChain>();
    chain.towed = Ref<Rigidbody>(&towed);
    chain.tower = Ref<Rigidbody>(&tower);
    // Anchors are offsets from each body's centre: -10 + 0.5 = -9.5 and 0 - 0.5 = -0.5, which
    // leaves the 9 m that the rings share.
    chain.towedAnchor = {0, 0, 0.5f};
    chain.towerAnchor = {0, 0, -0.5f};
    chain.fastened = true;
    rope.SetActive(true);
    world.Frame(0.02);
    // Each ring sits in the middle of its segment: ring 0 at -9.5 + 1.125 = -8.375, ring 3 at -9.5
    // + 7.875 = -1.625.
    for (int i = 0; i < 4; ++i)  // 9 m in four 2.25 m segments
        EXPECT_NEAR(rings[static_cast<std::size_t>(i)]->transform().position().z, -9.5f + 2.25f * (i + 0.5f), 1e-4);
    EXPECT_NEAR(rings[0]->GetComponent<CapsuleCollider>()->height, 2.25f, 1e-4);
    EXPECT_EQ(rings[0]->GetComponent<ConfigurableJoint>()->connectedBody(), rings[1]->GetComponent<Rigidbody>());
    // Ring 0's own joint already leads to ring 1, so the head joint is a separate one; the tail
    // joint is simply the last ring's own.
    EXPECT_EQ(chain.headJoint()->connectedBody(), &towed);
    EXPECT_EQ(chain.tailJoint(), rings[3]->GetComponent<ConfigurableJoint>());
    EXPECT_EQ(chain.tailJoint()->connectedBody(), &tower);
    EXPECT_TRUE(chain.headJoint()->isConnected());
    tower.SetVelocity({0, 0, 4});
    // One second of towing. The tower's momentum, 2000 kg at 4 m/s, spread over all 2600 kg is
    // about 3 m/s, so the towed body should cover more than the 2.5 m asked for.
    for (int i = 0; i < 50; ++i) world.Frame(0.02);
    EXPECT_GT(towed.transform().position().z, -7.5f);  // pulled along behind
    chain.Release();
    EXPECT_EQ(chain.headJoint()->connectedBody(), nullptr);
    EXPECT_EQ(chain.tailJoint()->connectedBody(), nullptr);
    EXPECT_FALSE(chain.tailJoint()->isConnected());
    EXPECT_TRUE(rings[1]->GetComponent<ConfigurableJoint>()->isConnected());  // still a chain
}

}  // namespace
}  // namespace tb
