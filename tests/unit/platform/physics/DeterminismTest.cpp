// The same inputs give the same run, to the bit.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "platform/physics/Rope.h"

namespace tb::test {
namespace {

// Drives two cars and a loose rope through a scripted 500-step scene and records poses and one
// wheel's speed after each step. The test does this twice, each time in a world built from scratch
// in the same order, and compares the two traces byte for byte.
std::vector<float> RecordRun() {
    PhysicsWorld world;
    AddFlatGround(world);
    for (int i = 0; i < 5; ++i) {
        // Box centres run from x = -16 to 16 in steps of 8, across the way ahead at z = 40.
        AddStaticBox(world, glm::vec3(8.0f * static_cast<float>(i) - 16.0f, 0.5f, 40), glm::vec3(2, 1, 2));
    }
    BodyDesc zone;
    zone.type = BodyType::Static;
    zone.pose.position = glm::vec3(0, 1, 20);
    ColliderDesc t;
    t.shape = BoxShape{glm::vec3(6, 2, 6)};
    t.trigger = true;
    const ColliderId mud = world.CreateCollider(world.CreateBody(zone), t);
    Offroader a = SpawnCar(world, glm::vec3(0));
    Offroader b = SpawnCar(world, glm::vec3(6, 0, 0));
    RopeDesc rd;
    rd.from = glm::vec3(6, 0.6f, -2.2f);
    rd.to = glm::vec3(6, 0.6f, -7.2f);
    rd.layer = 9;
    world.SetLayerCollision(9, 0, false);
    const Rope rope = BuildRope(world, rd);
    std::vector<float> trace;
    for (int i = 0; i < 500; ++i) {
        a.model.controls.throttle = i < 250 ? 1.0f : 0.2f;
        // Steers -0.7 for steps 101 to 199 and 0.3 otherwise.
        a.model.controls.steer = i > 100 && i < 200 ? -0.7f : 0.3f;
        b.model.controls.throttle = 0.5f;
        a.model.FixedStep(world);
        b.model.FixedStep(world);
        world.Step();
        // Events are read after the step, so the new damping first acts in the next one; nothing
        // here lowers it again.
        for (const TriggerEvent& e : world.TriggerEvents()) {
            if (e.trigger == mud && e.phase == TriggerPhase::Stay) {
                world.SetWheelDampingRate(a.wheels[0], 800.0f);
            }
        }
        for (BodyId id : {a.body, b.body, rope.rings.back()}) {
            const Pose p = world.GetPose(id);
            trace.insert(trace.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
                                       p.rotation.z, p.rotation.w});
        }
        // Closes a record of 22 floats: three poses of seven, then rpm. The last record therefore
        // starts at size - 22, with the first car's x.
        trace.push_back(world.GetWheelState(a.wheels[0]).rpm);
    }
    return trace;
}

TEST(Determinism, TwoRunsAreBitIdentical) {
    const std::vector<float> first = RecordRun();
    const std::vector<float> second = RecordRun();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than ==: 0.0 and -0.0 would differ.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The run did something worth comparing.
    EXPECT_GT(std::abs(first[first.size() - 22]), 1.0f);
}

}  // namespace
}  // namespace tb::test
