// Each step sends the physics world only the poses game code changed and reads back only the
// bodies that moved; a move by any route (the object, a parent, a new parent) still lands in
// the very next step.
#include <optional>

#include "SceneFixture.h"

namespace tb::test {
namespace {

class PoseSync : public PhysicsScene {
protected:
    // What a ray straight down through `at` hits first.
    std::optional<RayHit> Down(const glm::vec3& at) const {
        return physics.world().RayCast(at + glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), 20.0f);
    }
    bool HitsAt(const glm::vec3& at, const Component& c) const {
        const std::optional<RayHit> hit = Down(at);
        return hit && hit->colliderUserId == c.InstanceId();
    }
    GameObject& Kinematic(const std::string& name, const glm::vec3& at) {
        GameObject& o = Body(name, at, true);
        o.AddComponent<BoxCollider>();
        return o;
    }
};

TEST_F(PoseSync, AStaticOrKinematicColliderMovedAnyWayIsInPlaceAfterTheNextStep) {
    struct Case {
        const char* move;
        bool kinematic;
        bool underParent;
        void (*apply)(GameObject& object, GameObject& parent, GameObject& elsewhere);
    };
    // Each case starts at x = 0 in its own lane and ends at x = 10.
    const Case cases[] = {
        {"static, its own transform", false, false,
         [](GameObject& o, GameObject&, GameObject&) {
             o.transform().Translate({10, 0, 0}, Space::World);
         }},
        {"kinematic, its own transform", true, false,
         [](GameObject& o, GameObject&, GameObject&) {
             o.transform().Translate({10, 0, 0}, Space::World);
         }},
        {"static, its parent moved", false, true,
         [](GameObject&, GameObject& p, GameObject&) {
             p.transform().Translate({10, 0, 0}, Space::World);
         }},
        {"kinematic, its grandparent's local position", true, true,
         [](GameObject&, GameObject& p, GameObject&) {
             GameObject& top = GameObject::Create("Top");
             p.SetParent(&top, true);
             top.transform().SetLocalPosition({10, 0, 0});
         }},
        {"static, a new parent elsewhere, local pose kept", false, true,
         [](GameObject& o, GameObject&, GameObject& e) { o.SetParent(&e, false); }},
        {"kinematic, a new parent elsewhere, local pose kept", true, true,
         [](GameObject& o, GameObject&, GameObject& e) { o.SetParent(&e, false); }},
    };
    physics.world().SetGravity(glm::vec3(0));
    float lane = 0.0f;
    for (const Case& k : cases) {
        lane += 5.0f;
        GameObject& parent = GameObject::Create("Parent");
        parent.transform().SetPosition({0, 0, lane});
        GameObject& elsewhere = GameObject::Create("Elsewhere");
        elsewhere.transform().SetPosition({10, 0, lane});
        GameObject& o = k.kinematic ? Kinematic("Moved", {0, 0, lane}) : StaticBox("Moved", {0, 0, lane}, {1, 1, 1});
        if (k.underParent) o.SetParent(&parent, true);
        const Collider& collider = *o.GetComponent<Collider>();
        Steps(1);
        ASSERT_TRUE(HitsAt({0, 0, lane}, collider)) << k.move;
        k.apply(o, parent, elsewhere);
        Steps(1);
        EXPECT_TRUE(HitsAt({10, 0, lane}, collider)) << k.move;
        EXPECT_FALSE(HitsAt({0, 0, lane}, collider)) << k.move;
    }
}

// Changes are gathered from the roots of both scenes the world runs.
TEST_F(PoseSync, AColliderKeptAcrossALoadStillFollowsItsTransform) {
    physics.world().SetGravity(glm::vec3(0));
    GameObject& post = StaticBox("Post", {0, 0, 0}, {1, 1, 1});
    GameObject::DontDestroyOnLoad(post);
    world.SwitchScene(std::make_unique<Scene>("Next"));
    Steps(1);
    const Collider& collider = *post.GetComponent<Collider>();
    ASSERT_TRUE(HitsAt({0, 0, 0}, collider));
    post.transform().SetPosition({10, 0, 0});
    Steps(1);
    EXPECT_TRUE(HitsAt({10, 0, 0}, collider));
    EXPECT_FALSE(HitsAt({0, 0, 0}, collider));
}

// Seen through the world: a body put somewhere else behind the scene's back stays there as
// long as nobody touches its transform, and goes back at the first touch.
TEST_F(PoseSync, AnUntouchedTransformIsNotSentAgain) {
    physics.world().SetGravity(glm::vec3(0));
    GameObject& wall = StaticBox("Wall", {0, 0, 0}, {1, 1, 1});
    GameObject& lift = Kinematic("Lift", {0, 0, 5});
    Steps(1);
    const std::optional<RayHit> wallHit = Down({0, 0, 0});
    ASSERT_TRUE(wallHit);
    const BodyId wallBody = wallHit->body;
    const BodyId liftBody = lift.GetComponent<Rigidbody>()->bodyId();
    physics.world().SetPose(wallBody, Pose{{20, 0, 0}, glm::quat(1, 0, 0, 0)});
    physics.world().SetPose(liftBody, Pose{{20, 0, 5}, glm::quat(1, 0, 0, 0)});
    (void)wall.transform().position();  // reads are no change
    Steps(3);
    EXPECT_TRUE(HitsAt({20, 0, 0}, *wall.GetComponent<Collider>()));
    EXPECT_TRUE(HitsAt({20, 0, 5}, *lift.GetComponent<Collider>()));

    wall.transform().SetPosition({1, 0, 0});
    lift.transform().SetPosition({1, 0, 5});
    Steps(1);
    EXPECT_TRUE(HitsAt({1, 0, 0}, *wall.GetComponent<Collider>()));
    EXPECT_TRUE(HitsAt({1, 0, 5}, *lift.GetComponent<Collider>()));
}

// A sphere round its object's origin fills the same volume however the object turns, so a
// turn alone is not sent; any move, any other shape, or a sphere off the origin still is.
TEST_F(PoseSync, OnlyATurnOfASphereRoundItsOriginIsLeftUnsent) {
    struct Case {
        const char* change;
        bool sphere;
        glm::vec3 center;
        glm::vec3 move;
        bool sent;
    };
    const Case cases[] = {
        {"centred sphere, turned", true, {0, 0, 0}, {0, 0, 0}, false},
        {"centred sphere, turned and moved", true, {0, 0, 0}, {0, 0, 0.25f}, true},
        {"sphere off its origin, turned", true, {0, 0, 0.5f}, {0, 0, 0}, true},
        {"box, turned", false, {0, 0, 0}, {0, 0, 0}, true},
    };
    physics.world().SetGravity(glm::vec3(0));
    float lane = 0.0f;
    for (const Case& k : cases) {
        lane += 5.0f;
        GameObject& o = GameObject::Create("Turned");
        o.transform().SetPosition({0, 0, lane});
        Collider& collider = k.sphere ? static_cast<Collider&>(o.AddComponent<SphereCollider>())
                                      : static_cast<Collider&>(o.AddComponent<BoxCollider>());
        collider.center = k.center;
        Steps(1);
        const std::optional<RayHit> hit = Down(o.transform().TransformPoint(k.center));
        ASSERT_TRUE(hit && hit->colliderUserId == collider.InstanceId()) << k.change;
        // Put aside behind the scene's back: only a pose sent again brings it back.
        physics.world().SetPose(hit->body, Pose{{20, 0, lane}, glm::quat(1, 0, 0, 0)});
        o.transform().Rotate(glm::vec3(1, 0, 0), 90.0f);
        o.transform().Translate(k.move, Space::World);
        Steps(1);
        const glm::vec3 placed = o.transform().TransformPoint(k.center);
        EXPECT_EQ(HitsAt(placed, collider), k.sent) << k.change;
        EXPECT_EQ(HitsAt(glm::vec3(20, 0, lane) + k.center, collider), !k.sent) << k.change;
    }
}

// A body at rest is put to sleep by the physics world and no longer read back; a teleport,
// of the object or of a parent, must wake it where it was put.
TEST_F(PoseSync, ASleepingDynamicBodyIsTeleportedByItsObjectOrItsParent) {
    StaticBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    GameObject& holder = GameObject::Create("Holder");
    GameObject& crate = Body("Crate", {0, 0.5f, 0});
    crate.AddComponent<BoxCollider>();
    crate.SetParent(&holder, true);
    Steps(300);
    const BodyId id = crate.GetComponent<Rigidbody>()->bodyId();
    ASSERT_FALSE(physics.world().BodyAwake(id));
    const glm::vec3 rest = crate.transform().localPosition();
    Steps(5);
    EXPECT_EQ(crate.transform().localPosition(), rest);

    crate.transform().SetPosition({5, 2, 0});
    Steps(1);
    EXPECT_NEAR(physics.world().GetPose(id).position.x, 5.0f, 1e-3f);
    EXPECT_NEAR(crate.transform().position().x, 5.0f, 1e-3f);
    EXPECT_LT(crate.transform().position().y, 2.0f);  // awake: falling again

    Steps(300);
    ASSERT_FALSE(physics.world().BodyAwake(id));
    holder.transform().SetPosition({-5, 0, 0});
    Steps(1);
    EXPECT_NEAR(physics.world().GetPose(id).position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(crate.transform().position().x, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace tb::test
