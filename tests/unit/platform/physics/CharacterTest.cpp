// The walking character.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace tb::test {
namespace {

// Drives a walking character over flat ground, walls, ramps, kerbs, a crate and a trigger, then
// checks that one standing still reacts to changes around it exactly as one that is placed afresh.
// Walk asks for a displacement with MoveCharacter and then calls Step, once per fixed step, and
// results are read from the character's state afterwards. The fixture's tests begin with a walker
// already settled on the ground. The WalkerAtRest test builds its own worlds instead and compares
// two whole paths position by position.
class Walker : public ::testing::Test {
protected:
    void SetUp() override {
        AddFlatGround(world);
        CharacterDesc d;
        // 5 cm above the height at which it stands, about 0.9; the ten idle steps below let it
        // drop and become grounded.
        d.position = glm::vec3(0, 0.95f, 0);
        walker = world.CreateCharacter(d);
        Walk(glm::vec3(0), 10);
    }
    // Walks at 2 m/s along `dir` for `steps` fixed steps.
    void Walk(const glm::vec3& dir, int steps) {
        for (int i = 0; i < steps; ++i) {
            // A displacement for this step, not a speed: 2 m/s * 0.02 s is 4 cm, so 250 steps
            // cover 10 m.
            world.MoveCharacter(walker, dir * (2.0f * kFixedStep));
            world.Step();
        }
    }
    glm::vec3 Position() const { return world.GetCharacterState(walker).position; }
    PhysicsWorld world;
    CharacterId walker{};
};

TEST_F(Walker, StandsOnTheGroundAndWalksTenMetres) {
    EXPECT_TRUE(world.GetCharacterState(walker).grounded);
    EXPECT_NEAR(Position().y, 0.9f, 0.05f);
    Walk(glm::vec3(0, 0, 1), 250);
    EXPECT_NEAR(Position().z, 10.0f, 0.1f);
    EXPECT_NEAR(Position().y, 0.9f, 0.05f);
    EXPECT_TRUE(world.GetCharacterState(walker).grounded);
}

TEST_F(Walker, AWallStopsItAndItSlidesAlongAWallMetAtAnAngle) {
    AddStaticBox(world, glm::vec3(0, 1.5f, 5), glm::vec3(20, 3, 1));
    Walk(glm::vec3(0, 0, 1), 250);
    // The wall is 1 thick and centred on z = 5, so its near face is at 4.5. The walker's centre
    // must stop 0.35 short of that, at about 4.15.
    EXPECT_LT(Position().z, 4.5f - 0.35f + 0.01f);
    EXPECT_GT(Position().z, 4.0f);
    EXPECT_TRUE(world.GetCharacterState(walker).hitSides);
    // Still pressing into the wall, but half sideways: 100 steps ask for 4 m, of which about 2.8 m
    // is along x. The wall reaches x = 10, so the walker cannot get round its end.
    Walk(glm::normalize(glm::vec3(1, 0, 1)), 100);
    EXPECT_GT(Position().x, 2.0f);
}

TEST_F(Walker, ClimbsAGentleSlopeButNotASteepOne) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (const Case& c : {Case{15.0f, true}, Case{60.0f, false}}) {
        SCOPED_TRACE(c.degrees);
        // Back to the start for each case, at x = 20.
        world.SetCharacterPosition(walker, glm::vec3(20, 0.95f, 0));
        // The negative angle about x lifts the ramp's far end, so walking towards +z goes uphill.
        const glm::quat tilt = glm::angleAxis(glm::radians(-c.degrees), glm::vec3(1, 0, 0));
        // The offset from centre to edge is turned with the ramp, so the near edge of its top lies
        // at y = 0, z = 3 whatever the angle, with no lip to step over.
        const BodyId ramp =
            AddStaticBox(world, glm::vec3(20, 0, 3) + tilt * glm::vec3(0, -0.5f, 10), glm::vec3(6, 1, 20), 1.0f, tilt);
        Walk(glm::vec3(0), 5);
        Walk(glm::vec3(0, 0, 1), 150);
        // 150 steps are 6 m, the last 3 m on the ramp. At 15 degrees that rises about 0.8 m, from
        // 0.9 to about 1.7, while a walker held at the foot of the steep one stays below 1.5.
        EXPECT_EQ(Position().y > 1.5f, c.climbs);
        // Otherwise the next ramp would overlap this one.
        world.DestroyBody(ramp);
    }
}

TEST_F(Walker, StepsOverAKerbAndFallsOffALedge) {
    AddStaticBox(world, glm::vec3(0, 0.1f, 4), glm::vec3(4, 0.2f, 2));  // 20 cm kerb
    // It stutters at the edge for a few steps before stepping up; allow for that.
    Walk(glm::vec3(0, 0, 1), 130);
    // The kerb spans z = 3 to 5, so this range means the walker is standing on it, at 0.9 + 0.2 =
    // 1.1.
    EXPECT_GT(Position().z, 3.5f);
    EXPECT_LT(Position().z, 4.6f);
    EXPECT_NEAR(Position().y, 1.1f, 0.06f);
    // Another 2.4 m carries it past z = 5 even from the nearest position allowed above.
    Walk(glm::vec3(0, 0, 1), 60);
    EXPECT_NEAR(Position().y, 0.9f, 0.06f);  // back down on the far side
}

TEST_F(Walker, PushesADynamicCrateAndIsSeenByTriggers) {
    BodyDesc crate;
    crate.pose.position = glm::vec3(0, 0.5f, 2);
    crate.mass = 20.0f;
    const BodyId box = world.CreateBody(crate);
    ColliderDesc c;
    c.shape = BoxShape{glm::vec3(1)};
    world.CreateCollider(box, c);
    BodyDesc zone;
    zone.type = BodyType::Static;
    // The zone spans x = -6 to -4, clear of the walk along x = 0, so the walker enters it only
    // when placed there below.
    zone.pose.position = glm::vec3(-5, 1, 0);
    ColliderDesc t;
    t.shape = BoxShape{glm::vec3(2)};
    t.trigger = true;
    const ColliderId trigger = world.CreateCollider(world.CreateBody(zone), t);
    Walk(glm::vec3(0, 0, 1), 100);
    // The crate's near face starts at z = 1.5, well within the 4 m walk; it has to be shoved at
    // least half a metre.
    EXPECT_GT(world.GetPose(box).position.z, 2.5f);
    world.SetCharacterPosition(walker, glm::vec3(-5, 0.95f, 0));
    world.Step();
    ASSERT_EQ(world.TriggerEvents().size(), 1u);
    EXPECT_EQ(world.TriggerEvents()[0].trigger, trigger);
    // Triggers name a character by its own collider id, which its state provides.
    EXPECT_EQ(world.TriggerEvents()[0].other, world.GetCharacterState(walker).collider);
}

TEST_F(Walker, StandingStillKeepsItsPoseToTheBit) {
    Walk(glm::vec3(0), 30);
    const CharacterState before = world.GetCharacterState(walker);
    ASSERT_TRUE(before.grounded);
    for (int i = 0; i < 300; ++i) {
        Walk(glm::vec3(0), 1);
        const CharacterState now = world.GetCharacterState(walker);
        // Exact comparison over 6 s: gravity pulling down and the ground pushing back must not
        // leave even a tiny drift.
        ASSERT_EQ(now.position, before.position) << "step " << i;
        ASSERT_EQ(now.velocity, glm::vec3(0.0f));
        ASSERT_TRUE(now.grounded);
        // The character's body must report the same position as its state.
        ASSERT_EQ(world.GetPose(now.body).position, before.position);
    }
}

// A walker left standing and then disturbed moves exactly as one that is placed again at its
// own spot before every move while it stands (which makes it sweep every step; standing, it
// has no fall speed for the placing to lose).
struct Disturbance {
    const char* what;
    std::function<BodyId(PhysicsWorld&)> build;  // what it stands on, its top at y = 1
    // Called before the move on each step from the 40th on. The last argument counts from 0, so a
    // one-off change acts at 0 and a steady one ignores it.
    std::function<void(PhysicsWorld&, BodyId, int)> step;
    bool moves;  // whether the walker should end up somewhere else
};

// Returns the walker's position after each of 90 steps: 40 standing, then 50 disturbed. Each call
// builds its own world, so two runs differ only in whether the walker is placed again.
std::vector<glm::vec3> StandThenDisturb(const Disturbance& d, bool placedEveryStep) {
    PhysicsWorld world;
    AddFlatGround(world);
    const BodyId under = d.build(world);
    CharacterDesc desc;
    desc.position = glm::vec3(0, 1.95f, 0);
    const CharacterId walker = world.CreateCharacter(desc);
    std::vector<glm::vec3> path;
    for (int i = 0; i < 90; ++i) {
        if (i >= 40) d.step(world, under, i - 40);
        // Comes after the disturbance and before the move, using the grounded state of the last
        // step. Once the walker is falling it is left alone, as placing it would lose its fall
        // speed.
        if (placedEveryStep && world.GetCharacterState(walker).grounded)
            world.SetCharacterPosition(walker, world.GetCharacterState(walker).position);
        world.MoveCharacter(walker, glm::vec3(0));
        world.Step();
        path.push_back(world.GetCharacterState(walker).position);
    }
    return path;
}

// Centred on y = 0.5 and 1 thick, which puts its top at the y = 1 that StandThenDisturb starts the
// walker above.
BodyId Slab(PhysicsWorld& world, BodyType type) {
    BodyDesc b;
    b.type = type;
    b.pose.position = glm::vec3(0, 0.5f, 0);
    const BodyId id = world.CreateBody(b);
    ColliderDesc c;
    c.shape = BoxShape{glm::vec3(2, 1, 2)};
    world.CreateCollider(id, c);
    return id;
}

// Starts from the present pose, so repeated calls add up: 50 steps of 0.02 sink the platform by 1
// m, until its top is level with the ground.
void Lower(PhysicsWorld& world, BodyId body, float by) {
    Pose p = world.GetPose(body);
    p.position.y -= by;
    world.SetPose(body, p);
}

TEST(WalkerAtRest, WakesForWhatCouldMoveIt) {
    const auto fixed = [](PhysicsWorld& w) { return Slab(w, BodyType::Static); };
    const auto platform = [](PhysicsWorld& w) { return Slab(w, BodyType::Kinematic); };
    const Disturbance cases[] = {
        {"its static ground taken away", fixed,
         [](PhysicsWorld& w, BodyId b, int i) {
             // Once only, as the id no longer names a body afterwards.
             if (i == 0) w.DestroyBody(b);
         },
         true},
        {"its static ground lowered", fixed, [](PhysicsWorld& w, BodyId b, int) { Lower(w, b, 0.01f); }, true},
        {"a platform sinking under it", platform, [](PhysicsWorld& w, BodyId b, int) { Lower(w, b, 0.02f); }, true},
        {"gravity turned upwards, hard enough to lift it off", fixed,
         [](PhysicsWorld& w, BodyId, int i) {
             if (i == 0) w.SetGravity(glm::vec3(0, 1000, 0));
         },
         true},
        {"a crate thrown at it", fixed,
         [](PhysicsWorld& w, BodyId, int i) {
             if (i != 0) return;
             BodyDesc crate;
             // About 1.4 m of gap at 6 m/s takes some 12 steps, in which the crate drops about
             // 0.27 m. Its underside is then still just above the slab, so it reaches the walker
             // in flight.
             crate.pose.position = glm::vec3(-2, 1.6f, 0);
             crate.mass = 20.0f;
             const BodyId box = w.CreateBody(crate);
             ColliderDesc c;
             c.shape = BoxShape{glm::vec3(0.5f)};
             w.CreateCollider(box, c);
             // The crate must not shift the walker, which is why this case expects it to end where
             // it stood.
             w.SetVelocity(box, glm::vec3(6, 0, 0));
         },
         false},
    };
    for (const Disturbance& d : cases) {
        SCOPED_TRACE(d.what);
        const std::vector<glm::vec3> rested = StandThenDisturb(d, false);
        const std::vector<glm::vec3> swept = StandThenDisturb(d, true);
        ASSERT_EQ(rested.size(), swept.size());
        // Equal to the bit at every step, so waking even one step late would show.
        for (std::size_t i = 0; i < rested.size(); ++i) ASSERT_EQ(rested[i], swept[i]) << "step " << i;
        // Index 39 is the last step before the disturbance begins.
        EXPECT_NEAR(rested[39].y, 1.9f + 0.02f, 0.03f);  // stood on the slab before
        EXPECT_EQ(rested.back() != rested[39], d.moves);
    }
}

}  // namespace
}  // namespace tb::test
