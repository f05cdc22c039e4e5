// Ray and line casts.
#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "platform/log/Log.h"

namespace tb::test {
namespace {

// Casts rays and line segments into small worlds and checks which collider, body, point, normal
// and distance come back. The fixture lines its targets up along +Z from the origin: a trigger
// spanning z 1 to 3 on layer 5, the near box spanning 4 to 6 on layer 3, and the far box spanning
// 9 to 11 on layer 4. Its tests pick a target by layer mask, trigger handling, reach or ignored
// body. The remaining tests build their own worlds for child colliders, exact box hits,
// heightfields and a zero direction. No test here steps its world, so casts see colliders as soon
// as they are created.
class Rays : public ::testing::Test {
protected:
    void SetUp() override {
        near = AddStaticBox(world, glm::vec3(0, 0, 5), glm::vec3(2), 1.0f, glm::quat(1, 0, 0, 0), 3);
        far = AddStaticBox(world, glm::vec3(0, 0, 10), glm::vec3(2), 1.0f, glm::quat(1, 0, 0, 0), 4);
        BodyDesc zone;
        zone.type = BodyType::Static;
        const BodyId zoneBody = world.CreateBody(zone);
        ColliderDesc t;
        t.shape = BoxShape{glm::vec3(2)};
        // The zone body stays at the origin and the collider's own offset puts the trigger at z =
        // 2, in front of both boxes, so a cast that admits triggers meets it first.
        t.localPose.position = glm::vec3(0, 0, 2);
        t.trigger = true;
        t.layer = 5;
        trigger = world.CreateCollider(zoneBody, t);
    }
    PhysicsWorld world;
    BodyId near{};
    BodyId far{};
    ColliderId trigger{};
};

TEST_F(Rays, ClosestHitReportsColliderBodyPointNormalDistance) {
    // The direction has length 2 on purpose: the expected distance is still 4, the near face at 5
    // - 1, so distances are in world units and not multiples of the direction passed in.
    const auto hit = world.RayCast(glm::vec3(0), glm::vec3(0, 0, 2), 100.0f, RayQuery{.layerMask = ~(1u << 5)});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, near);
    EXPECT_EQ(world.ColliderBody(hit->collider), near);
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

TEST_F(Rays, QueriesHitTriggersByDefaultAndTheSettingAndOverrideTurnThatOff) {
    // Starting at z = -5, the trigger's face at z = 1 is 6 away, while the near box's face would
    // be 9 away.
    auto hit = world.RayCast(glm::vec3(0, 0, -5), glm::vec3(0, 0, 1), 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, trigger);
    EXPECT_NEAR(hit->distance, 6.0f, 1e-3f);
    hit = world.RayCast(glm::vec3(0, 0, -5), glm::vec3(0, 0, 1), 100.0f, RayQuery{.triggers = QueryTriggers::Ignore});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, near);
    // From here the world's setting is off, so the plain query on the next line skips the trigger,
    // and the one after it shows that Collide on a single query outranks the setting.
    world.SetQueriesHitTriggers(false);
    EXPECT_EQ(world.RayCast(glm::vec3(0, 0, -5), glm::vec3(0, 0, 1), 100.0f)->body, near);
    hit = world.RayCast(glm::vec3(0, 0, -5), glm::vec3(0, 0, 1), 100.0f, RayQuery{.triggers = QueryTriggers::Collide});
    EXPECT_EQ(hit->collider, trigger);
}

TEST_F(Rays, MaskDistanceAndIgnoredBody) {
    struct Case {
        std::uint32_t mask;
        float maxDistance;
        BodyId ignore;
        BodyId expected;
    };
    const std::uint32_t noTrigger = ~(1u << 5);
    // In order: the first solid box wins; a mask of layer 4 alone sees past the near box; ignoring
    // the near body does the same; a reach of 3.5 ends before the face at 4; and layer 7 holds
    // nothing.
    for (const Case& c : {Case{noTrigger, 100.0f, BodyId::None, near}, Case{1u << 4, 100.0f, BodyId::None, far},
                          Case{noTrigger, 100.0f, near, far}, Case{noTrigger, 3.5f, BodyId::None, BodyId::None},
                          Case{1u << 7, 100.0f, BodyId::None, BodyId::None}}) {
        const auto hit = world.RayCast(glm::vec3(0), glm::vec3(0, 0, 1), c.maxDistance,
                                       RayQuery{c.mask, QueryTriggers::UseGlobal, c.ignore});
        EXPECT_EQ(hit ? hit->body : BodyId::None, c.expected) << "mask " << c.mask;
    }
}

TEST_F(Rays, LineCastStopsAtItsEnd) {
    // The near face is at z = 4, so an end at 3.9 falls short and one at 4.1 reaches it. The mask
    // of layer 3 alone keeps the trigger from answering first.
    EXPECT_FALSE(world.LineCast(glm::vec3(0), glm::vec3(0, 0, 3.9f), RayQuery{.layerMask = 1u << 3}));
    const auto hit = world.LineCast(glm::vec3(0), glm::vec3(0, 0, 4.1f), RayQuery{.layerMask = 1u << 3});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, near);
}

TEST(RaysOnBodies, EachChildColliderCountsWithItsOwnLayerAndReportsItsBody) {
    PhysicsWorld world;
    BodyDesc desc;
    desc.useGravity = false;
    desc.userId = 42;
    const BodyId body = world.CreateBody(desc);
    ColliderDesc front;
    front.shape = BoxShape{glm::vec3(1)};
    front.localPose.position = glm::vec3(0, 0, 3);
    front.layer = 1;
    const ColliderId a = world.CreateCollider(body, front);
    // The copy keeps the shape and changes only place and layer, so the boxes span z 2.5 to 3.5
    // and 5.5 to 6.5 on the same body.
    ColliderDesc back = front;
    back.localPose.position = glm::vec3(0, 0, 6);
    back.layer = 2;
    const ColliderId b = world.CreateCollider(body, back);
    auto hit = world.RayCast(glm::vec3(0), glm::vec3(0, 0, 1), 50.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, a);
    EXPECT_EQ(hit->bodyUserId, 42u);
    // Layer 2 leaves out the front box although it belongs to the same body, so the hit is the
    // back box's face at 6 - 0.5 = 5.5.
    hit = world.RayCast(glm::vec3(0), glm::vec3(0, 0, 1), 50.0f, RayQuery{.layerMask = 1u << 2});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, b);
    EXPECT_EQ(hit->body, body);
    EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
}

// Boxes are hit exactly, thin or huge, turned or not, alone or in a body's compound; a ray that
// starts inside a box passes out of it without a hit. Bullet's convex casts missed a 10 cm plank
// now and then and landed centimetres off a large box.
TEST(RaysOnBoxes, HitExactlyWhateverTheirSizeAndTurn) {
    struct Case {
        const char* what;
        glm::vec3 centre;
        glm::vec3 size;
        float yawDegrees;
        glm::vec3 from;
        glm::vec3 to;
        bool hits;
        glm::vec3 point;
        glm::vec3 normal;
    };
    // Sizes are full edge lengths, so the plank's top is at 0.05 + 0.05 = 0.1. The turned box has
    // its 4 m side along X after 90 degrees, which puts the face at x = -2 instead of -1. The
    // slanted ray falls 1 for each 1 it moves along X, from (-3, 3.5), and so meets the top y = 1
    // at x = -0.5.
    const Case cases[] = {
        {"plank from above",
         {0, 0.05f, 0},
         {1, 0.1f, 30},
         0,
         {0.3f, 0.7f, 7.4f},
         {0.3f, -0.3f, 7.4f},
         true,
         {0.3f, 0.1f, 7.4f},
         {0, 1, 0}},
        {"ground, 2 km wide",
         {0, -0.5f, 0},
         {2000, 1, 2000},
         0,
         {613.7f, 0.8f, -411.2f},
         {613.7f, -0.2f, -411.2f},
         true,
         {613.7f, 0, -411.2f},
         {0, 1, 0}},
        {"turned box, side face",
         {0, 1, 0},
         {2, 2, 4},
         90,
         {-5, 1, 0.5f},
         {5, 1, 0.5f},
         true,
         {-2, 1, 0.5f},
         {-1, 0, 0}},
        {"slanted ray", {0, 0.5f, 0}, {2, 1, 2}, 0, {-3, 3.5f, 0}, {0, 0.5f, 0}, true, {-0.5f, 1, 0}, {0, 1, 0}},
        {"passes beside", {0, 0.5f, 0}, {2, 1, 2}, 0, {1.2f, 3, 0}, {1.2f, -1, 0}, false, {}, {}},
        {"stops short", {0, 0.5f, 0}, {2, 1, 2}, 0, {0, 3, 0}, {0, 1.1f, 0}, false, {}, {}},
        {"starts inside", {0, 0.5f, 0}, {2, 1, 2}, 0, {0, 0.5f, 0}, {0, 3, 0}, false, {}, {}},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps an earlier box from being hit.
        PhysicsWorld world;
        const BodyId box =
            AddStaticBox(world, c.centre, c.size, 1.0f, glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0)));
        const auto hit = world.LineCast(c.from, c.to);
        ASSERT_EQ(hit.has_value(), c.hits) << c.what;
        if (!hit) continue;
        EXPECT_EQ(hit->body, box) << c.what;
        // Near x = 613.7 neighbouring floats are about 6e-5 apart, so the limit leaves room for
        // only a few roundings.
        EXPECT_LT(glm::length(hit->point - c.point), 2e-4f) << c.what;
        EXPECT_LT(glm::length(hit->normal - c.normal), 1e-4f) << c.what;
    }
}

TEST(RaysOnTerrain, HeightfieldSamplesSitWhereTheirIndexSays) {
    PhysicsWorld world;
    std::vector<float> h(5 * 4, 0.0f);
    // Samples run along x first, five to a row, so this is index 13. With spacing 2 by 3 it stands
    // at local (6, 6), and the body's position moves it to world x = 16, z = 26 and height 1 + 2 =
    // 3.
    h[2 * 5 + 3] = 2.0f;  // x = 3, z = 2
    BodyDesc ground;
    ground.type = BodyType::Static;
    ground.pose.position = glm::vec3(10, 1, 20);
    const BodyId body = world.CreateBody(ground);
    ColliderDesc c;
    c.shape = HeightfieldShape{h.data(), 5, 4, glm::vec2(2.0f, 3.0f), 0.0f, 2.0f};
    ASSERT_NE(world.CreateCollider(body, c), ColliderId::None);
    // Sample (3, 2) lies at local (6, 2, 6).
    auto hit = world.RayCast(glm::vec3(16, 10, 26), glm::vec3(0, -1, 0), 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 3.0f, 1e-3f);
    // Local (1, 1) is inside the first cell, whose four corners are all 0, so only the body's
    // height of 1 remains.
    hit = world.RayCast(glm::vec3(11, 10, 21), glm::vec3(0, -1, 0), 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
    // Five samples make four cells of 2, so the field covers x 10 to 18 and 19 is past its edge.
    EXPECT_FALSE(world.RayCast(glm::vec3(19, 10, 21), glm::vec3(0, -1, 0), 20.0f));  // off the grid
}

TEST(RaysBadInput, ZeroDirectionIsRefusedWithALogLine) {
    PhysicsWorld world;
    // The counts are shared through static calls, so clearing them first makes the 1 below belong
    // to this cast alone.
    Log::ResetCounts();
    EXPECT_FALSE(world.RayCast(glm::vec3(0), glm::vec3(0), 10.0f));
    EXPECT_EQ(Log::CountContaining("physics: RayCast"), 1u);
}

}  // namespace
}  // namespace tb::test
