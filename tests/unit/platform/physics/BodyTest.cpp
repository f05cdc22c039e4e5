// Bodies, centre of mass, layers, collision begins and bad input.
#include <cstring>

#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "platform/log/Log.h"

namespace tb::test {
namespace {

// Builds small scenes in a fresh PhysicsWorld, advances them by fixed steps of 0.02 s and checks
// poses, velocities, line casts, collision events and log counts. A body is created first and its
// colliders are attached to the id that comes back, since a collider for an unknown body is
// refused. Ball makes the moving sphere that many tests drop; its radius is 0.5, so at rest its
// centre sits 0.5 above the surface. The log's counts live outside the world, so the test that
// reads them resets them first.
BodyId Ball(PhysicsWorld& world, const glm::vec3& at, int layer = 0, float mass = 1.0f) {
    BodyDesc desc;
    desc.pose.position = at;
    desc.mass = mass;
    const BodyId id = world.CreateBody(desc);
    ColliderDesc c;
    c.shape = SphereShape{0.5f};
    c.layer = layer;
    world.CreateCollider(id, c);
    return id;
}

TEST(Bodies, FallsUnderGravityAndRestsOnTheGround) {
    PhysicsWorld world;
    AddFlatGround(world);
    const BodyId ball = Ball(world, glm::vec3(0, 5, 0));
    world.Step();
    // One step adds one step's worth of gravity: 9.81 * 0.02 is about 0.196 m/s downwards.
    EXPECT_NEAR(world.GetVelocity(ball).y, -9.81f * kFixedStep, 1e-4f);
    // The 4.5 m fall to contact takes about 0.96 s, some 48 steps; the rest of the 3 s lets the
    // ball settle.
    for (int i = 0; i < 150; ++i) {
        world.Step();
    }
    EXPECT_NEAR(world.GetPose(ball).position.y, 0.5f, 0.05f);
}

TEST(Bodies, KinematicAndStaticBodiesDoNotFall) {
    PhysicsWorld world;
    BodyDesc k;
    k.type = BodyType::Kinematic;
    k.pose.position = glm::vec3(0, 3, 0);
    const BodyId kin = world.CreateBody(k);
    world.CreateCollider(kin, ColliderDesc{});
    const BodyId stat = AddStaticBox(world, glm::vec3(5, 3, 0), glm::vec3(1));
    for (int i = 0; i < 10; ++i) {
        world.Step();
    }
    // Compared exactly, because these bodies must not be moved at all, not even by a rounding
    // error.
    EXPECT_EQ(world.GetPose(kin).position.y, 3.0f);
    EXPECT_EQ(world.GetPose(stat).position.y, 3.0f);
}

// Fixed colliders get their boxes only when placed, not every step: one moved, switched back
// on or turned into a moving body is still found and stood on where it now is.
TEST(Bodies, FixedCollidersAreFoundWhereTheyWereLastPlaced) {
    PhysicsWorld world;
    const BodyId moved = AddStaticBox(world, glm::vec3(0, 0, 0), glm::vec3(2, 1, 2));
    BodyDesc laterDesc;
    laterDesc.type = BodyType::Static;
    laterDesc.pose.position = glm::vec3(20, 0, 0);
    const BodyId later = world.CreateBody(laterDesc);
    ColliderDesc box;
    box.shape = BoxShape{glm::vec3(2, 1, 2)};
    const ColliderId laterCollider = world.CreateCollider(later, box);
    // Switched off before the first step, so that step runs without this collider. Switching it on
    // again later must place its box by itself.
    world.SetColliderEnabled(laterCollider, false);
    world.Step();
    world.SetPose(moved, Pose{glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0)});
    world.SetColliderEnabled(laterCollider, true);
    // There is no ground in this world, so a hit at x = 0 could only come from a box left behind
    // at the old place. No step runs between the move and this cast: the change must show at once.
    EXPECT_FALSE(world.LineCast(glm::vec3(0, 3, 0), glm::vec3(0, -3, 0)));
    for (float x : {10.0f, 20.0f}) {
        const auto hit = world.LineCast(glm::vec3(x, 3, 0), glm::vec3(x, -3, 0));
        ASSERT_TRUE(hit) << "x " << x;
        // The boxes are 1 high and centred on y = 0, so their tops are at 0.5. A ball of radius
        // 0.5 therefore rests at y = 1.0 further down.
        EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f) << "x " << x;
    }
    const BodyId onMoved = Ball(world, glm::vec3(10, 2, 0));
    const BodyId onLater = Ball(world, glm::vec3(20, 2, 0));
    for (int i = 0; i < 120; ++i) {
        world.Step();
    }
    EXPECT_NEAR(world.GetPose(onMoved).position.y, 1.0f, 0.05f);
    EXPECT_NEAR(world.GetPose(onLater).position.y, 1.0f, 0.05f);
    world.SetBodyType(later, BodyType::Dynamic);  // falls from under the ball, which follows
    for (int i = 0; i < 60; ++i) {
        world.Step();
    }
    // With nothing below it, 1.2 s of free fall takes the box about 7 m down, far past this limit.
    // A box still treated as fixed would stay at 0.
    EXPECT_LT(world.GetPose(later).position.y, -1.0f);
}

TEST(Bodies, CentreOfMassMovesTheBalancePointButNotThePivot) {
    PhysicsWorld world;
    world.SetGravity(glm::vec3(0));
    BodyDesc desc;
    desc.pose.position = glm::vec3(1, 2, 3);
    const BodyId body = world.CreateBody(desc);
    ColliderDesc c;
    c.shape = BoxShape{glm::vec3(4, 1, 1)};
    world.CreateCollider(body, c);
    // The offset is in the body's own space: with the pivot at (1, 2, 3), the balance point lies
    // at (3, 2, 3) in the world. GetPose must go on reporting the pivot.
    world.SetCentreOfMass(body, glm::vec3(2, 0, 0));
    EXPECT_EQ(world.GetPose(body).position, glm::vec3(1, 2, 3));
    EXPECT_EQ(world.GetCentreOfMass(body), glm::vec3(2, 0, 0));
    // A push through the centre of mass does not spin the body.
    world.AddImpulse(body, glm::vec3(0, 0, 1), glm::vec3(3, 2, 3));
    EXPECT_NEAR(glm::length(world.GetAngularVelocity(body)), 0.0f, 1e-5f);
    // The same push at the pivot acts 2 m to the side of the balance point, so it turns the body
    // about y. No step has run, so the body is still where it was created.
    world.AddImpulse(body, glm::vec3(0, 0, 1), glm::vec3(1, 2, 3));
    EXPECT_GT(glm::length(world.GetAngularVelocity(body)), 0.01f);
}

TEST(Bodies, TeleportKeepsVelocityAndRotation) {
    PhysicsWorld world;
    world.SetGravity(glm::vec3(0));
    const BodyId ball = Ball(world, glm::vec3(0));
    world.SetVelocity(ball, glm::vec3(1, 0, 0));
    const glm::quat turned = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
    world.SetPose(ball, Pose{glm::vec3(0, 0, -5), turned});
    EXPECT_EQ(world.GetVelocity(ball), glm::vec3(1, 0, 0));
    world.Step();
    // 1 m/s for one 0.02 s step. The velocity stays in world axes: though the body was turned
    // about y, it moves along x and z remains -5.
    EXPECT_NEAR(world.GetPose(ball).position.x, 0.02f, 1e-5f);
    EXPECT_NEAR(world.GetPose(ball).position.z, -5.0f, 1e-5f);
}

TEST(Bodies, LayerMatrixDecidesWhoCollides) {
    for (bool collide : {true, false}) {
        PhysicsWorld world;
        // Set as (8, 0) but read back below as (0, 8): the order of the two layers must not
        // matter. It is set before anything is created, and each pass has its own world.
        world.SetLayerCollision(8, 0, collide);
        AddFlatGround(world);
        const BodyId ball = Ball(world, glm::vec3(0, 1, 0), 8);
        for (int i = 0; i < 50; ++i) {
            world.Step();
        }
        // After 1 s the ball either rests at about 0.5 or has fallen through to about -3.9, so the
        // sign of y tells the two apart.
        EXPECT_EQ(world.GetPose(ball).position.y > 0.0f, collide);
        EXPECT_EQ(world.LayersCollide(0, 8), collide);
    }
}

TEST(Collisions, BeginIsReportedOncePerPairWithBothColliders) {
    PhysicsWorld world;
    const BodyId ground = AddFlatGround(world);
    // Starts 0.1 above its resting height, so the first touch happens inside the loop, where it is
    // counted.
    const BodyId ball = Ball(world, glm::vec3(0, 0.6f, 0));
    int begins = 0;
    for (int i = 0; i < 60; ++i) {
        world.Step();
        // Read after every step and added up. The ball goes on resting on the ground, so a contact
        // reported again while it lasts, or an old event left in the list, would push the count
        // past 1.
        for (const CollisionEvent& e : world.CollisionEvents()) {
            ++begins;
            EXPECT_EQ(e.bodyA, ground);
            EXPECT_EQ(e.bodyB, ball);
            // The collider with the lower id comes first. The ground was made before the ball,
            // which is why it is bodyA.
            EXPECT_LT(e.a, e.b);
            EXPECT_LT(e.normal.y, -0.9f);  // from b (the ball) towards a (the ground)
        }
    }
    EXPECT_EQ(begins, 1);
}

TEST(BadInput, IsLoggedAndRefusedWithoutCrashing) {
    PhysicsWorld world;
    // The totals at the end are exact, so messages counted by earlier tests must be cleared.
    Log::ResetCounts();
    BodyDesc massless;
    massless.mass = 0.0f;
    EXPECT_EQ(world.CreateBody(massless), BodyId::None);
    EXPECT_EQ(world.CreateCollider(static_cast<BodyId>(99), ColliderDesc{}), ColliderId::None);
    const BodyId body = world.CreateBody(BodyDesc{});
    ColliderDesc bad;
    bad.shape = BoxShape{glm::vec3(1, -1, 1)};
    EXPECT_EQ(world.CreateCollider(body, bad), ColliderId::None);
    bad.shape = HeightfieldShape{};
    EXPECT_EQ(world.CreateCollider(body, bad), ColliderId::None);  // not on a moving body
    ColliderDesc layer;
    layer.layer = 32;
    EXPECT_EQ(world.CreateCollider(body, layer), ColliderId::None);
    MeshShape mesh;
    mesh.vertices = {glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)};
    mesh.indices = {0, 1, 7};
    ColliderDesc meshDesc;
    meshDesc.shape = mesh;
    // The mesh goes on a static body so that the index 7, with only three vertices, is what gets
    // it refused.
    EXPECT_EQ(world.CreateCollider(AddStaticBox(world, glm::vec3(0), glm::vec3(1)), meshDesc), ColliderId::None);
    world.SetVelocity(static_cast<BodyId>(1234), glm::vec3(1));
    // Reading an unknown body logs a message and gives a pose at the origin.
    EXPECT_EQ(world.GetPose(static_cast<BodyId>(1234)).position, glm::vec3(0));
    world.SetWheelDampingRate(static_cast<WheelId>(3), 800.0f);
    EXPECT_EQ(world.CreateWheel(AddStaticBox(world, glm::vec3(0), glm::vec3(1)), WheelParams{}), WheelId::None);
    // One message for each refused call: the massless body, five colliders, the velocity, the
    // pose, the damping rate and the wheel on a static body make ten. Adding a bad call here means
    // raising this number.
    EXPECT_EQ(Log::CountContaining("physics: "), 10u);
    EXPECT_EQ(Log::CountContaining("unknown body id 1234"), 2u);
    EXPECT_EQ(Log::CountContaining("index 7 is past its 3 vertices"), 1u);
    // The world must still be able to step after all the refusals.
    world.Step();
}

TEST(StaticMesh, ABallRestsOnATriangleMesh) {
    PhysicsWorld world;
    BodyDesc ground;
    ground.type = BodyType::Static;
    const BodyId body = world.CreateBody(ground);
    MeshShape mesh;
    mesh.vertices = {glm::vec3(-10, 0, -10), glm::vec3(10, 0, -10), glm::vec3(10, 0, 10), glm::vec3(-10, 0, 10)};
    // Two triangles make a 20 m square at y = 0, both wound so that their normals, (b - a) x (c -
    // a), point up. The ball comes down on the diagonal they share, so the seam has to hold it
    // too.
    mesh.indices = {0, 2, 1, 0, 3, 2};
    ColliderDesc c;
    c.shape = mesh;
    ASSERT_NE(world.CreateCollider(body, c), ColliderId::None);
    const BodyId ball = Ball(world, glm::vec3(0, 2, 0));
    for (int i = 0; i < 100; ++i) {
        world.Step();
    }
    EXPECT_NEAR(world.GetPose(ball).position.y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace tb::test
