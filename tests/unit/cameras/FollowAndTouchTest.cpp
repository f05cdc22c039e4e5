// The chase camera's physics-step follow and the touch look onto the free-look rig.
#include <gtest/gtest.h>

#include "cameras/CameraFollowCar.h"
#include "cameras/cineTouchInput.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

class CamerasTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
    }
    World world;
    InputSystem input{world};
};

using FollowCarTest = CamerasTest;

// The offset is the camera's position minus the car's, (1, 4, -5) - (1, 0, 1) = (0, 4, -6).
TEST_F(FollowCarTest, TheOffsetIsTakenWhenCreated) {
    GameObject& c = GameObject::Create("Car");
    c.transform().SetPosition({1, 0, 1});
    GameObject& cam = GameObject::Create("Cam");
    // Keeping the object inactive holds back the component's creation step until car and position
    // are set; otherwise the offset would be taken too early.
    cam.SetActive(false);
    CameraFollowCar& f = cam.AddComponent<CameraFollowCar>();
    f.car = Ref<GameObject>(&c);
    cam.transform().SetPosition({1, 4, -5});
    cam.SetActive(true);  // created on first activation
    EXPECT_EQ(f.offset(), glm::vec3(0, 4, -6));
}

// Smoothing times the step of 0.02 s is 1 for 50 and 20 for 1000. The fraction is capped at 1, so
// the camera lands on the target and never beyond it.
TEST_F(FollowCarTest, WithSmoothingTimesStepOfOneOrMoreItSitsOnTheTargetEveryStep) {
    for (float smoothing : {50.0f, 80.0f, 1000.0f}) {
        GameObject& c = GameObject::Create("Car");
        c.transform().SetPosition({0, 0, 0});
        GameObject& cam = GameObject::Create("Cam");
        cam.SetActive(false);
        CameraFollowCar& f = cam.AddComponent<CameraFollowCar>();
        f.car = Ref<GameObject>(&c);
        f.smoothing = smoothing;
        f.z = 1.5f;
        cam.transform().SetPosition({0, 3, -8});
        cam.SetActive(true);
        for (int step = 1; step <= 5; ++step) {
            c.transform().SetPosition({step * 1.7f, 0.2f * step, step * 3.1f});
            world.Frame(0.02);  // one fixed step
            // The target is the car plus the offset taken at creation, with z then subtracted
            // along the world's Z axis.
            glm::vec3 want = c.transform().position() + glm::vec3(0, 3, -8) - glm::vec3(0, 0, 1.5f);
            EXPECT_EQ(cam.transform().position(), want) << smoothing << " step " << step;
        }
        GameObject::Destroy(c);
        GameObject::Destroy(cam);
        // A frame of zero length clears the destroyed objects without a physics step, so the next
        // smoothing value starts clean.
        world.Frame(0.0);
    }
}

// The default smoothing of 5 closes a tenth of the 10 unit gap in one step, from -4 to -3. The
// height has no gap and stays at 2.
TEST_F(FollowCarTest, BelowThatItClosesThatFractionOfTheGapPerStep) {
    GameObject& c = GameObject::Create("Car");
    GameObject& cam = GameObject::Create("Cam");
    cam.SetActive(false);
    CameraFollowCar& f = cam.AddComponent<CameraFollowCar>();
    f.car = Ref<GameObject>(&c);
    cam.transform().SetPosition({0, 2, -4});
    cam.SetActive(true);
    c.transform().SetPosition({0, 0, 10});
    world.Frame(0.02);  // 5 x 0.02 = 0.1 of the gap
    EXPECT_NEAR(cam.transform().position().z, -4.0f + 10.0f * 0.1f, 1e-5);
    EXPECT_NEAR(cam.transform().position().y, 2.0f, 1e-6);
    cam.transform().SetEulerAngles({10, 20, 0});
    world.Frame(0.02);
    EXPECT_NEAR(cam.transform().eulerAngles().y, 20.0f, 1e-3);  // rotation is left alone
}

// Each step fails and is logged on its own, and the camera has not moved.
TEST_F(FollowCarTest, AMissingCarStopsTheStepAndTheNextStepTriesAgain) {
    GameObject& cam = GameObject::Create("Cam");
    cam.AddComponent<CameraFollowCar>();
    world.Frame(0.02);
    world.Frame(0.02);
    EXPECT_EQ(Log::CountContaining("FixedUpdate"), 2u);
    EXPECT_EQ(cam.transform().position(), glm::vec3(0.0f));
}

class TouchTest : public CamerasTest {
protected:
    void SetUp() override {
        CamerasTest::SetUp();
        rig = &GameObject::Create("Rig").AddComponent<FreeLookCamera>();
        // Starting values other than zero, so that an axis overwritten instead of added to would
        // be noticed.
        rig->xAxis = 33.0f;
        rig->yAxis = 0.7f;
        touch = &GameObject::Create("Touch").AddComponent<cineTouchInput>();
        touch->cineCam = Ref<FreeLookCamera>(rig);
    }
    void Look(float x, float y) {
        input.script().axes["Mouse X"] = x;
        input.script().axes["Mouse Y"] = y;
    }
    FreeLookCamera* rig = nullptr;
    cineTouchInput* touch = nullptr;
};

// The rig is moved from outside by 1 a frame, from 33 to 43. Writing back a remembered value in a
// frame without input would cancel that movement.
TEST_F(TouchTest, FramesWithoutLookInputLeaveTheRigUntouched) {
    for (int i = 0; i < 10; ++i) {
        world.Frame(1.0 / 60.0);
        rig->xAxis += 1.0f;  // the rig's own input or recentring
    }
    EXPECT_FLOAT_EQ(rig->xAxis, 43.0f);
    EXPECT_FLOAT_EQ(rig->yAxis, 0.7f);
    EXPECT_EQ(touch->rotationX, 0.0f);
}

TEST_F(TouchTest, LookMovesTheHorizontalAxis200TimesAsMuchAsTheVertical) {
    const double dt = 1.0 / 50.0;
    struct Case {
        float x, y;
    } cases[] = {{1.0f, 0.0f}, {0.0f, 0.5f}, {-0.25f, -1.0f}};
    for (const Case& c : cases) {
        // The axes add up from case to case, so each case is measured from where the last one
        // ended.
        float x0 = rig->xAxis, y0 = rig->yAxis;
        Look(c.x, c.y);
        world.Frame(dt);
        EXPECT_NEAR(rig->xAxis - x0, c.x * 200.0f * 2.0f * dt, 1e-4) << c.x << " " << c.y;
        EXPECT_NEAR(rig->yAxis - y0, -c.y * 2.0f * dt, 1e-6) << c.x << " " << c.y;
        EXPECT_EQ(touch->rotationX, c.x);
        EXPECT_EQ(touch->rotationY, -c.y);
    }
}

// The input is stored before the rig is used, so rotationX holds the new value even though the
// call then fails and is logged.
TEST_F(TouchTest, AMissingRigStopsTheCallAfterTheInputIsRead) {
    touch->cineCam = nullptr;
    Look(0.5f, 0.0f);
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(touch->rotationX, 0.5f);
    EXPECT_EQ(Log::CountContaining("missing reference"), 1u);
}

}  // namespace
}  // namespace tb
