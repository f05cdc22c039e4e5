// Trigger and collision callbacks as the components of both sides see them.
#include <iterator>
#include <vector>

#include "SceneFixture.h"

namespace tb::test {
namespace {

using Calls = std::vector<std::string>;

class TriggerSeen : public Component {
    TB_COMPONENT_TYPE(TriggerSeen)
public:
    std::string tag, body;
    void OnTriggerEnter(Collider& c) override {
        tag = c.gameObject().tag();
        body = c.attachedRigidbody() ? c.attachedRigidbody()->gameObject().name() : "none";
    }
};

class SceneTriggers : public PhysicsScene {
protected:
    void SetUp() override {
        PhysicsScene::SetUp();
        Physics().SetGravity(glm::vec3(0));
        zone = &StaticBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
        zone->SetTag("Mud");
        Record(*zone);
        // A kinematic car whose only collider is on a child, 1 m to its right.
        car = &Body("Car", {-6, 0, 0}, true);
        chassis = &GameObject::Create("Chassis", car);
        chassis->transform().SetLocalPosition({1, 0, 0});
        chassis->SetTag("Car");
        chassis->AddComponent<SphereCollider>().radius = 0.5f;
        Record(*car);
    }
    PhysicsWorld& Physics() { return physics.world(); }
    void MoveCarTo(float x) { car->transform().SetPosition({x, 0, 0}); }

    GameObject* zone = nullptr;
    GameObject* car = nullptr;
    GameObject* chassis = nullptr;
};

TEST_F(SceneTriggers, EnterOnceStayEachStepExitOnLeavingOnBothSides) {
    Steps(1);
    EXPECT_TRUE(calls.empty());
    MoveCarTo(-1);  // chassis at 0: inside
    Steps(3);
    MoveCarTo(6);
    Steps(2);
    // The trigger side hears of the child collider; the body's object hears of the trigger.
    const Calls want = {"Zone enter Chassis", "Car enter Zone", "Zone stay Chassis", "Car stay Zone",
                        "Zone stay Chassis",  "Car stay Zone",  "Zone exit Chassis", "Car exit Zone"};
    EXPECT_EQ(calls, want);
}

TEST_F(SceneTriggers, DeactivatingTheOtherSideExitsOnTheNextStep) {
    MoveCarTo(-1);
    Steps(1);
    calls.clear();
    car->SetActive(false);
    Steps(2);
    EXPECT_EQ(calls, Calls{"Zone exit Chassis"});  // the inactive side is not called
    calls.clear();
    car->SetActive(true);
    Steps(1);
    EXPECT_EQ(calls, (Calls{"Zone enter Chassis", "Car enter Zone"}));
}

TEST_F(SceneTriggers, DestroyingTheOtherColliderExitsWhileItStillExists) {
    MoveCarTo(-1);
    Steps(1);
    calls.clear();
    GameObject::Destroy(*chassis);
    Steps(1);  // the step still sees it; the destroy happens at the end of the frame
    const Calls want = {"Zone stay Chassis", "Car stay Zone", "Zone exit Chassis"};
    EXPECT_EQ(calls, want);
    Steps(2);
    EXPECT_EQ(calls, want);  // no second exit from the world's own bookkeeping
}

TEST_F(SceneTriggers, TheOtherCollidersTagAndBodyAreReported) {
    auto& seen = zone->AddComponent<TriggerSeen>();
    MoveCarTo(-1);
    Steps(1);
    EXPECT_EQ(seen.tag, "Car");
    EXPECT_EQ(seen.body, "Car");
}

TEST_F(SceneTriggers, DisabledComponentsHearNothing) {
    zone->GetComponent<CallbackRecorder>()->SetEnabled(false);
    MoveCarTo(-1);
    Steps(1);
    EXPECT_EQ(calls, Calls{"Car enter Zone"});
}

// A pickup's sphere trigger turns with its object every step; whichever side moves, the
// overlap begins and ends on the steps where the two spheres meet and part.
TEST(SpinningSphereTrigger, ReportsEnterStayExitAtTheStepsTheSpheresMeetAndPart) {
    struct Case {
        const char* name;
        bool coinMoves;  // else the car does
    };
    // Centre distances per step: 4, 1.2, 0, 1.2, 4 against radii 1 + 0.5.
    const float path[] = {-4.0f, -1.2f, 0.0f, 1.2f, 4.0f};
    const std::vector<Calls> want = {{}, {"Coin enter Car"}, {"Coin stay Car"}, {"Coin stay Car"}, {"Coin exit Car"}};
    for (const Case k : {Case{"the car drives through", false}, Case{"the coin sweeps past", true}}) {
        World world;
        PhysicsSystem physics(world);
        physics.world().SetGravity(glm::vec3(0));
        Calls calls;
        GameObject& coin = GameObject::Create("Coin");
        coin.transform().SetPosition({k.coinMoves ? path[0] : 0.0f, 0, 0});
        auto& sphere = coin.AddComponent<SphereCollider>();
        sphere.radius = 1.0f;
        sphere.isTrigger = true;
        coin.AddComponent<CallbackRecorder>().out = &calls;
        GameObject& car = GameObject::Create("Car");
        car.transform().SetPosition({k.coinMoves ? 0.0f : path[0], 0, 0});
        car.AddComponent<Rigidbody>().SetKinematic(true);
        car.AddComponent<SphereCollider>().radius = 0.5f;
        for (std::size_t step = 0; step < std::size(path); ++step) {
            coin.transform().Rotate(glm::vec3(0, 1, 0), 37.0f);
            (k.coinMoves ? coin : car).transform().SetPosition({path[step], 0, 0});
            calls.clear();
            world.Frame(Time::kFixedDeltaTime);
            EXPECT_EQ(calls, want[step]) << k.name << ", step " << step;
        }
    }
}

TEST(PhysicsCollisions, BeginIsReportedOnceToBothSides) {
    World world;
    PhysicsSystem physics(world);
    Calls calls;
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {20, 1, 20};
    ground.AddComponent<CallbackRecorder>().out = &calls;
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({0, 1, 0});
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    ball.AddComponent<CallbackRecorder>().out = &calls;
    for (int i = 0; i < 60; ++i) world.Frame(Time::kFixedDeltaTime);
    EXPECT_EQ(calls, (Calls{"Ground collide Ball", "Ball collide Ground"}));
}

// Keeps the blow's impulse of each collision begin it hears of.
class ImpulseRecorder : public Component {
    TB_COMPONENT_TYPE(ImpulseRecorder)
public:
    std::vector<float> impulses;
    void OnCollisionEnter(const Collision& c) override { impulses.push_back(c.impulse); }
};

// A body that hits a wall dead and stops has taken an impulse of its mass times its speed;
// the wall hears of the same blow.
TEST(PhysicsCollisions, TheBlowsImpulseIsTheMomentumTheBodyLost) {
    struct Case {
        float mass, speed;
    };
    for (const Case& c : {Case{1, 2}, Case{50, 6}, Case{1500, 3}}) {
        SCOPED_TRACE(testing::Message() << c.mass << " kg at " << c.speed << " m/s");
        World world;
        PhysicsSystem physics(world);
        physics.world().SetGravity(glm::vec3(0));
        GameObject& wall = GameObject::Create("Wall");
        wall.AddComponent<BoxCollider>().size = {1, 10, 10};
        auto& heard = wall.AddComponent<ImpulseRecorder>();
        GameObject& ball = GameObject::Create("Ball");
        ball.transform().SetPosition({-2, 0, 0});
        auto& body = ball.AddComponent<Rigidbody>();
        body.SetMass(c.mass);
        ball.AddComponent<SphereCollider>().radius = 0.5f;
        auto& felt = ball.AddComponent<ImpulseRecorder>();
        world.Frame(Time::kFixedDeltaTime);
        body.SetVelocity({c.speed, 0, 0});
        for (int i = 0; i < 50; ++i) world.Frame(Time::kFixedDeltaTime);
        ASSERT_EQ(felt.impulses.size(), 1u);
        ASSERT_EQ(heard.impulses.size(), 1u);
        // A little over: the solver also pushes the bodies out of the overlap of the first step.
        EXPECT_GE(felt.impulses[0] / c.mass, 0.9f * c.speed);
        EXPECT_LE(felt.impulses[0] / c.mass, 1.3f * c.speed);
        EXPECT_FLOAT_EQ(heard.impulses[0], felt.impulses[0]);
        EXPECT_LT(std::abs(body.velocity().x), 0.2f * c.speed) << "it stopped dead";
    }
}

}  // namespace
}  // namespace tb::test
