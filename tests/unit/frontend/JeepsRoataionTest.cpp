/*
 * Checks that the turntable's yaw grows by speed times scaled game time, using frames of a quarter
 * second. The fixture runs the start frame first, then each case sets speed, time scale and a zero
 * yaw before its frames.
 */
#include <gtest/gtest.h>

#include "frontend/JeepsRoataion.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

class Turntable : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        table = &GameObject::Create("Turntable").AddComponent<JeepsRoataion>();
        world.Frame(0.25);  // Start
        table->transform().SetLocalEulerAngles({0, 0, 0});
    }
    float Yaw() const { return table->transform().localEulerAngles().y; }
    World world;
    JeepsRoataion* table = nullptr;
};

TEST_F(Turntable, TurnsByItsSpeedInGameTimeAndStandsStillWhilePaused) {
    // Yaw is speed x scale x frames x 0.25 s: 100 x 0.5 x 4 x 0.25 = 50 in slow motion.
    const struct {
        float speed, scale;
        int frames;
        float yaw;
    } cases[] = {
        {100, 1, 2, 50},     // the default: 100 degrees a second
        {100, 0, 8, 0},      // paused
        {100, 0.5f, 4, 50},  // slow motion
        {40, 1, 4, 40},
    };
    for (const auto& c : cases) {
        table->rotateSpeed = c.speed;
        // Cases share one table, so the previous yaw must be cleared.
        table->transform().SetLocalEulerAngles({0, 0, 0});
        Time::SetTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i) world.Frame(0.25);
        EXPECT_NEAR(Yaw(), c.yaw, 1e-3) << "speed " << c.speed << " scale " << c.scale;
        EXPECT_NEAR(table->transform().localEulerAngles().x, 0, 1e-3);
    }
}

}  // namespace
}  // namespace tb
