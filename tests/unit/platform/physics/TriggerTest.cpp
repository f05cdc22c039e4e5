// Trigger enter / stay / exit, recorded as event tables.
#include <functional>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace tb::test {
namespace {

using Row = std::tuple<TriggerPhase, ColliderId, ColliderId, BodyId>;

// Steps small worlds and compares the trigger events of each step with the expected rows of phase,
// trigger, other collider and other body. The fixture holds a static trigger box reaching from -1
// to 1 on each axis, and tests add a kinematic mover whose sphere enters or leaves it. Events are
// read after a step, so a change to a pose, collider or body shows up in the rows of the next one.
// The last tests put the trigger on a moving body and check that it is carried along.
class Triggers : public ::testing::Test {
protected:
    void SetUp() override {
        // Without gravity, dynamic bodies stay where a test puts them, so overlaps change only
        // through what the test does.
        world.SetGravity(glm::vec3(0));
        BodyDesc zone;
        zone.type = BodyType::Static;
        zoneBody = world.CreateBody(zone);
        ColliderDesc box;
        box.shape = BoxShape{glm::vec3(2.0f)};
        box.trigger = true;
        // The ids 77, 5 and 6 differ so that a mix-up of trigger, body and collider ids would show
        // in the event.
        box.userId = 77;
        trigger = world.CreateCollider(zoneBody, box);
    }
    // A kinematic body with a sphere on a child offset of +3 on X.
    void AddMover(const glm::vec3& at) {
        BodyDesc body;
        body.type = BodyType::Kinematic;
        body.pose.position = at;
        body.userId = 5;
        mover = world.CreateBody(body);
        ColliderDesc sphere;
        sphere.shape = SphereShape{0.5f};
        // With the body at x = -3 the sphere sits at the origin while the body's own position lies
        // outside the trigger, so an Enter shows that the collider's place counts and not the
        // body's.
        sphere.localPose.position = glm::vec3(3, 0, 0);
        sphere.userId = 6;
        child = world.CreateCollider(mover, sphere);
    }
    // Each call advances the world by one step and returns that step's events in the order the
    // world gives them. A call whose result is dropped still matters, since it moves the world
    // past an Enter or Exit.
    std::vector<Row> StepRows() {
        world.Step();
        std::vector<Row> rows;
        for (const TriggerEvent& e : world.TriggerEvents()) {
            rows.emplace_back(e.phase, e.trigger, e.other, e.otherBody);
        }
        return rows;
    }
    PhysicsWorld world;
    BodyId zoneBody{};
    ColliderId trigger{};
    BodyId mover{};
    ColliderId child{};
};

TEST_F(Triggers, EnterOnceStayEachStepExitOnLeaving) {
    // The sphere is at x = -7, well clear of the box, so the first step must report nothing.
    AddMover(glm::vec3(-10, 0, 0));
    EXPECT_TRUE(StepRows().empty());
    world.SetPose(mover, Pose{glm::vec3(-3, 0, 0)});  // child sphere at the origin
    const Row enter{TriggerPhase::Enter, trigger, child, mover};
    const Row stay{TriggerPhase::Stay, trigger, child, mover};
    const Row exit{TriggerPhase::Exit, trigger, child, mover};
    // Comparing whole vectors also proves that the entering step carries no Stay beside the Enter,
    // and the leaving step below no Stay beside the Exit.
    EXPECT_EQ(StepRows(), std::vector<Row>{enter});
    EXPECT_EQ(StepRows(), std::vector<Row>{stay});
    EXPECT_EQ(StepRows(), std::vector<Row>{stay});
    world.SetPose(mover, Pose{glm::vec3(-10, 0, 0)});
    EXPECT_EQ(StepRows(), std::vector<Row>{exit});
    EXPECT_TRUE(StepRows().empty());
}

TEST_F(Triggers, EventsCarryUserIdsOfTheColliderItsBodyAndTheTrigger) {
    AddMover(glm::vec3(-3, 0, 0));
    world.Step();
    ASSERT_EQ(world.TriggerEvents().size(), 1u);
    const TriggerEvent& e = world.TriggerEvents()[0];
    EXPECT_EQ(e.triggerUserId, 77u);
    EXPECT_EQ(e.otherUserId, 6u);
    EXPECT_EQ(e.otherBodyUserId, 5u);
    EXPECT_EQ(e.triggerBody, zoneBody);
}

TEST_F(Triggers, OverlappingAabbWithoutContactIsNoEnter) {
    // Corner of the box against a sphere whose bounds overlap but whose surface does not.
    AddMover(glm::vec3(-3.0f + 1.3f, 1.3f, 1.3f));
    // The sphere's centre is 0.3 past the corner (1, 1, 1) on each axis, about 0.52 away and
    // beyond its radius of 0.5, yet its bounds begin at 0.8 and so overlap the box.
    EXPECT_TRUE(StepRows().empty());
}

TEST_F(Triggers, ExitWhenTheOtherColliderIsDisabledDestroyedOrItsBodyDisabled) {
    enum class How { DisableCollider, DestroyCollider, DisableBody, DestroyBody };
    for (How how : {How::DisableCollider, How::DestroyCollider, How::DisableBody, How::DestroyBody}) {
        SCOPED_TRACE(static_cast<int>(how));
        // Each round makes a new mover and overwrites the fixture's ids, so the previous one must
        // be gone by now or the single Enter expected below would have company.
        AddMover(glm::vec3(-3, 0, 0));
        ASSERT_EQ(StepRows().size(), 1u);
        const ColliderId gone = child;
        const BodyId body = mover;
        switch (how) {
            case How::DisableCollider:
                world.SetColliderEnabled(child, false);
                break;
            case How::DestroyCollider:
                world.DestroyCollider(child);
                break;
            case How::DisableBody:
                world.SetBodyEnabled(mover, false);
                break;
            case How::DestroyBody:
                world.DestroyBody(mover);
                break;
        }
        // The Exit names the same collider and body even when they have just been destroyed, so a
        // listener can still match it to its Enter.
        EXPECT_EQ(StepRows(), (std::vector<Row>{{TriggerPhase::Exit, trigger, gone, body}}));
        EXPECT_TRUE(StepRows().empty());
        // Three of the four ways leave the body alive. It is removed here, and the extra step uses
        // up any event that causes before the next round counts its own.
        if (world.BodyExists(mover)) {
            world.DestroyBody(mover);
            StepRows();
        }
    }
}

TEST_F(Triggers, ReenablingEntersAgain) {
    AddMover(glm::vec3(-3, 0, 0));
    StepRows();
    world.SetColliderEnabled(child, false);
    // This step takes the Exit. The mover has not moved since, so the Enter below comes from
    // enabling alone, and it is not a Stay continued from before.
    StepRows();
    world.SetColliderEnabled(child, true);
    EXPECT_EQ(StepRows(), (std::vector<Row>{{TriggerPhase::Enter, trigger, child, mover}}));
}

TEST_F(Triggers, DestroyingTheTriggerItselfExits) {
    AddMover(glm::vec3(-3, 0, 0));
    StepRows();
    world.DestroyCollider(trigger);
    // The Exit is owed from the trigger's side too, and still carries the id of the trigger that
    // no longer exists.
    EXPECT_EQ(StepRows(), (std::vector<Row>{{TriggerPhase::Exit, trigger, child, mover}}));
}

TEST_F(Triggers, StaticCollidersAndOtherTriggersNeverTouchATrigger) {
    AddStaticBox(world, glm::vec3(0), glm::vec3(1));  // inside the trigger
    BodyDesc body;
    body.type = BodyType::Kinematic;
    // Placed at the origin by default, this second trigger overlaps both the fixture's trigger and
    // the static box, so one step covers trigger against trigger and static against either
    // trigger.
    const BodyId other = world.CreateBody(body);
    ColliderDesc t;
    t.shape = SphereShape{0.5f};
    t.trigger = true;
    world.CreateCollider(other, t);
    EXPECT_TRUE(StepRows().empty());
}

TEST_F(Triggers, SeveralBodiesAreReportedInIdOrder) {
    std::vector<ColliderId> ids;
    for (int i = 0; i < 3; ++i) {
        BodyDesc body;
        // The bodies stand at x = 0.6, 0.3 and 0, the reverse of the order they are made in, so
        // rows sorted by place along X would not match the ids.
        body.pose.position = glm::vec3(0.3f * static_cast<float>(2 - i), 0, 0);
        const BodyId b = world.CreateBody(body);
        ColliderDesc c;
        c.shape = SphereShape{0.2f};
        ids.push_back(world.CreateCollider(b, c));
    }
    const auto rows = StepRows();
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::get<2>(rows[i]), ids[i]);
    }
}

TEST_F(Triggers, ATriggerOnAMovingBodyFollowsIt) {
    BodyDesc carrier;
    carrier.pose.position = glm::vec3(20, 0, 0);
    const BodyId body = world.CreateBody(carrier);
    ColliderDesc t;
    t.shape = SphereShape{0.5f};
    t.trigger = true;
    const ColliderId moving = world.CreateCollider(body, t);
    AddMover(glm::vec3(-3, 0, 0));
    auto count = [&] {
        world.Step();
        int n = 0;
        for (const TriggerEvent& e : world.TriggerEvents()) {
            // The mover's sphere is inside the fixture's trigger as well, so only events of the
            // moving trigger are counted.
            n += e.trigger == moving;
        }
        return n;
    };
    EXPECT_EQ(count(), 0);
    // The two spheres are now 0.2 apart with radii adding up to 1, so the next step must report
    // their overlap.
    world.SetPose(body, Pose{glm::vec3(0.2f, 0, 0)});
    EXPECT_EQ(count(), 1);
}

// The world keeps the moving bodies that carry triggers between steps: whatever changes which
// bodies those are, a trigger still follows its body.
TEST(TriggersOnMovingBodies, StillFollowAfterTheirBodyOrTheirCollidersChange) {
    auto trigger = [](PhysicsWorld& world, BodyId body) {
        ColliderDesc t;
        t.shape = SphereShape{0.5f};
        t.trigger = true;
        return world.CreateCollider(body, t);
    };
    auto carrier = [](PhysicsWorld& world) {
        BodyDesc d;
        // At x = 2 the carrier's trigger is clear of the target at the origin, since the two radii
        // of 0.5 touch only at a distance of 1. No setup can therefore cause an Enter early.
        d.pose.position = glm::vec3(2, 0, 0);
        return world.CreateBody(d);
    };
    struct Case {
        const char* what;
        // Makes the carrier and its trigger, stepping in between; returns the trigger.
        std::function<ColliderId(PhysicsWorld&, BodyId&)> make;
    };
    const Case cases[] = {
        {"trigger added after a step",
         [&](PhysicsWorld& w, BodyId& b) {
             b = carrier(w);
             // The world steps once while the body carries no trigger, so the trigger added next
             // has to be noticed on a body already known.
             w.Step();
             return trigger(w, b);
         }},
        {"body disabled, stepped, enabled",
         [&](PhysicsWorld& w, BodyId& b) {
             b = carrier(w);
             const ColliderId t = trigger(w, b);
             w.Step();
             w.SetBodyEnabled(b, false);
             w.Step();
             w.SetBodyEnabled(b, true);
             return t;
         }},
        {"body made static, stepped, made dynamic",
         [&](PhysicsWorld& w, BodyId& b) {
             b = carrier(w);
             const ColliderId t = trigger(w, b);
             // The step is taken while the body is static and so not among the moving ones;
             // turning it dynamic again has to bring its trigger back.
             w.SetBodyType(b, BodyType::Static);
             w.Step();
             w.SetBodyType(b, BodyType::Dynamic);
             return t;
         }},
        {"first carrier destroyed, a new one made",
         [&](PhysicsWorld& w, BodyId& b) {
             const BodyId first = carrier(w);
             trigger(w, first);
             w.Step();
             // No step separates destroying the first carrier from making the second, so the world
             // meets both changes at once in the next step.
             w.DestroyBody(first);
             b = carrier(w);
             return trigger(w, b);
         }},
    };
    for (const Case& c : cases) {
        PhysicsWorld world;
        world.SetGravity(glm::vec3(0));
        BodyDesc target;
        // Kinematic, because a static collider does not set off triggers.
        target.type = BodyType::Kinematic;
        const BodyId targetBody = world.CreateBody(target);
        ColliderDesc sphere;
        sphere.shape = SphereShape{0.5f};
        world.CreateCollider(targetBody, sphere);
        BodyId body{};
        const ColliderId moving = c.make(world, body);
        // Moved by the world, not teleported: only the step itself carries the trigger along.
        world.SetVelocity(body, glm::vec3(-5, 0, 0));
        int enters = 0;
        for (int i = 0; i < 20; ++i) {
            world.Step();
            for (const TriggerEvent& e : world.TriggerEvents()) {
                // Stay events are left out, so the total does not depend on how many steps the
                // overlap lasts.
                enters += e.trigger == moving && e.phase == TriggerPhase::Enter;
            }
        }
        // Zero would mean the trigger was left behind at x = 2, and more than one that the overlap
        // was lost and found again on the way.
        EXPECT_EQ(enters, 1) << c.what;
    }
}

}  // namespace
}  // namespace tb::test
