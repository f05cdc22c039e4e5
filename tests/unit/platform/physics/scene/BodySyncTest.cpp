// Bodies follow their components: made in scene order, synced with transforms both ways,
// colliders moving to the nearest rigid body, a fresh world per scene.
#include "SceneFixture.h"

#include "platform/physics/scene/Physics.h"
#include "platform/scene/Scene.h"

namespace tb::test {
namespace {

class SceneBodies : public PhysicsScene {};

TEST_F(SceneBodies, ADynamicBodyFallsAndItsTransformFollows) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& ball = Body("Ball", {0, 3, 0});
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    Steps(100);
    // At rest the centre sits one radius above the ground's top, which is at y = 0 because the 1 m
    // thick box is centred at -0.5.
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(ball.GetComponent<Rigidbody>()->speed(), 0.1f);
}

TEST_F(SceneBodies, MovingTheTransformTeleportsAndKeepsTheVelocity) {
    physics.world().SetGravity(glm::vec3(0));
    GameObject& box = Body("Box", {0, 0, 0});
    box.AddComponent<BoxCollider>();
    auto& rb = *box.GetComponent<Rigidbody>();
    rb.SetVelocity({0, 0, 2});
    Steps(1);
    box.transform().Translate({0, 0, -5});
    Steps(1);
    // Both steps count, the one before the teleport and the one after: 2 m/s for 2 x 0.02 s is
    // 0.08 m, less the 5 m jump, so z ends at -4.92.
    EXPECT_NEAR(box.transform().position().z, 2 * 0.02f * 2 - 5, 1e-4);
    EXPECT_NEAR(rb.velocity().z, 2, 1e-4);
}

TEST_F(SceneBodies, AColliderOnAChildMovesWhenItsParentGetsARigidbody) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({0, 5, 0});
    GameObject& child = GameObject::Create("Child", &parent);
    auto& box = child.AddComponent<BoxCollider>();
    // This step puts the collider into the world without a body, so the Rigidbody added next has
    // to take over one that already exists.
    Steps(1);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);  // static for now
    auto& rb = parent.AddComponent<Rigidbody>();
    Steps(10);
    EXPECT_EQ(box.attachedRigidbody(), &rb);
    EXPECT_LT(parent.transform().position().y, 4.9f);  // it falls, its collider with it
    rb.SetEnabled(false);
    Steps(1);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);  // static again, where it was left
}

TEST_F(SceneBodies, RaycastReportsTheClosestHitAndTheObjectOwningItsBody) {
    GameObject& car = Body("Car", {0, 0, 10}, true);
    GameObject& door = GameObject::Create("Door", &car);
    door.AddComponent<BoxCollider>();
    StaticBox("Wall", {0, 0, 20}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50, Physics::kAllLayers, hit));
    // The collider belongs to the door, but the hit's object is the one holding the Rigidbody,
    // here the car. The door's near face is at 10 - 0.5 = 9.5, so the 9 m ray below falls just
    // short of it.
    EXPECT_EQ(&hit.collider->gameObject(), &door);
    EXPECT_EQ(hit.gameObject, &car);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9.0f, Physics::kAllLayers, hit));
    door.SetLayer(3);  // masked out: the wall behind it is hit, and it is its own object
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50, LayerMask{~(1u << 3)}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Cast from behind, the line meets the wall's far face at z = 20.5 before it could get to the
    // car at 10.
    ASSERT_TRUE(Physics::Linecast({0, 0, 30}, {0, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
}

TEST_F(SceneBodies, BadValuesLogOneLineNamingObjectAndFieldAndMakeNothing) {
    auto& box = *StaticBox("Flat", {0, 0, 0}, {1, 0, 1}).GetComponent<BoxCollider>();
    GameObject& heavy = Body("Heavy", {0, 0, 0});
    heavy.GetComponent<Rigidbody>()->SetMass(-2);
    // Two steps with the bad values still set, yet one line each in the log: the complaint is not
    // repeated every step.
    Steps(2);
    EXPECT_EQ(box.colliderId(), ColliderId::None);
    EXPECT_EQ(Log::CountContaining("BoxCollider on /Flat: size must be above 0"), 1u);
    EXPECT_EQ(Log::CountContaining("Rigidbody on /Heavy: mass must be above 0, got -2"), 1u);
}

TEST_F(SceneBodies, ASceneLoadRebuildsTheWorldWithThePersistentObjectsInIt) {
    GameObject& keeper = Body("Keeper", {0, 10, 0});
    keeper.AddComponent<SphereCollider>();
    GameObject::DontDestroyOnLoad(keeper);
    GameObject& local = Body("Local", {5, 10, 0});
    Steps(5);
    const float before = keeper.transform().position().y;
    (void)local;
    world.SwitchScene(std::make_unique<Scene>("Next"));
    Steps(5);
    auto* rb = keeper.GetComponent<Rigidbody>();
    EXPECT_NE(rb->bodyId(), BodyId::None);
    EXPECT_LT(keeper.transform().position().y, before);  // still falling, in the new world
    // Five steps ran before the switch and five after it; a count of 5 rather than 10 shows that
    // this world began with the new scene.
    EXPECT_EQ(physics.world().StepCount(), 5u);
}

}  // namespace
}  // namespace tb::test
