// The orbit pivot: pitch limits, obstacle pull-in and ease-back, and its odd starting angles.
#include <gtest/gtest.h>

#include "cameras/CameraController.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// A pivot with the camera as its child, and a line cast that records each query and reports a hit
// only while obstacle is set.
class CameraControllerTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
        pivot = &GameObject::Create("Pivot");
        pivot->transform().SetPosition({0, 2, 0});
        cam = &GameObject::Create("Cam", pivot);
        cam->transform().SetLocalPosition(rest);
        controller = &pivot->AddComponent<CameraController>();
        // Assigned after AddComponent but before the first frame, so the camera is in place at its
        // rest position when the controller starts.
        controller->t_camera = Ref<GameObject>(cam);
        LineCasts::Set([this](const glm::vec3& from, const glm::vec3& to) -> std::optional<LineCastHit> {
            casts.push_back({from, to});
            if (!obstacle) return std::nullopt;
            return LineCastHit{*obstacle, glm::distance(from, *obstacle)};
        });
    }
    // The cast function captures this fixture and is set globally, so it must be removed before
    // the fixture goes.
    void TearDown() override { LineCasts::Set({}); }
    // The axes keep these values until the next call, so every frame in between turns the pivot
    // again.
    void Look(float x, float y) {
        input.script().axes["Mouse X"] = x;
        input.script().axes["Mouse Y"] = y;
    }

    World world;
    InputSystem input{world};
    glm::vec3 rest{0, 1, -6};
    GameObject* pivot = nullptr;
    GameObject* cam = nullptr;
    CameraController* controller = nullptr;
    std::optional<glm::vec3> obstacle;
    std::vector<std::pair<glm::vec3, glm::vec3>> casts;
};

TEST_F(CameraControllerTest, PitchNeverLeavesTheLimitsHoweverLongTheDrag) {
    // At 7 degrees a frame the limit is reached within nine frames; 123 is more than the whole
    // range of 120 in one frame; -0.5 moves slowly back from a limit, 100 degrees in 200 frames.
    for (float drag : {7.0f, -7.0f, 123.0f, -0.5f}) {
        Look(3.0f, drag);
        for (int i = 0; i < 200; ++i) {
            world.Frame(1.0 / 60.0);
            float pitch = controller->workingAngles().x;
            ASSERT_GE(pitch, -60.0f) << drag;
            ASSERT_LE(pitch, 60.0f) << drag;
        }
    }
    // The yaw is never wrapped: 800 frames of 3 degrees.
    EXPECT_NEAR(controller->workingAngles().y, 3.0f * 800, 1e-2);
}

// Two frames with factor 2 give a pitch of -(4 x 2) x 2 = -16 and a yaw of (5 x 2) x 2 = 20. The
// frame time plays no part.
TEST_F(CameraControllerTest, DragsTurnThePivotByTheSmoothingFactorPerFrame) {
    controller->cameraSmoothingFactor = 2.0f;
    Look(5.0f, 4.0f);
    world.Frame(1.0 / 60.0);
    world.Frame(1.0 / 60.0);
    EXPECT_NEAR(controller->workingAngles().x, -16.0f, 1e-4);  // pitch - "Mouse Y" x factor
    EXPECT_NEAR(controller->workingAngles().y, 20.0f, 1e-4);
    glm::quat want = EulerToQuat({-16.0f, 20.0f, 0.0f});
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(pivot->transform().localRotation(), want)), 1.0f, 1e-5);
}

// The rest offset (0, 1, -6) turned a quarter to the right becomes (-6, 1, 0), which added to the
// pivot at (3, 2, 1) gives (-3, 3, 1).
TEST_F(CameraControllerTest, TheCastRunsFromThePivotToTheRotatedRestPosition) {
    pivot->transform().SetPosition({3, 2, 1});
    Look(90.0f, 0.0f);  // a quarter turn in the first frame
    world.Frame(1.0 / 60.0);
    ASSERT_FALSE(casts.empty());
    EXPECT_EQ(casts.back().first, glm::vec3(3, 2, 1));
    glm::vec3 to = casts.back().second;
    EXPECT_NEAR(to.x, 3.0f - 6.0f, 1e-4);  // behind a pivot facing +X is -X
    EXPECT_NEAR(to.y, 3.0f, 1e-4);
    EXPECT_NEAR(to.z, 1.0f, 1e-4);
}

TEST_F(CameraControllerTest, AnObstaclePullsTheCameraInAtOnceAndItEasesBackOnceClear) {
    world.Frame(0.1);
    obstacle = glm::vec3(0, 2.5f, -2);  // pivot at (0, 2, 0)
    world.Frame(0.1);
    // The hit is about 2.06 from the pivot. The camera is put that far back on the pivot's own
    // axis, not at the hit point, so its height of 1 is dropped.
    const float d = glm::distance(glm::vec3(0, 2, 0), *obstacle);
    EXPECT_EQ(cam->transform().localPosition(), glm::vec3(0, 0, -d));
    obstacle.reset();
    world.Frame(0.1);
    // Easing covers a share of the gap equal to the frame time: a tenth here, so y goes from 0 to
    // 0.1.
    glm::vec3 want = glm::vec3(0, 0, -d) + (rest - glm::vec3(0, 0, -d)) * 0.1f;
    glm::vec3 got = cam->transform().localPosition();
    EXPECT_NEAR(got.y, want.y, 1e-5);
    EXPECT_NEAR(got.z, want.z, 1e-5);
}

// The share is capped at 1; at 1.5 s the camera would otherwise overshoot its rest position by
// half the gap.
TEST_F(CameraControllerTest, AFrameOfASecondOrMoreSnapsBackToRest) {
    for (double dt : {1.0, 1.5}) {
        obstacle = glm::vec3(0, 2, -1);
        world.Frame(1.0 / 60.0);
        ASSERT_NE(cam->transform().localPosition(), rest);
        obstacle.reset();
        world.Frame(dt);
        EXPECT_EQ(cam->transform().localPosition(), rest) << dt;
    }
}

// The working angles start as the raw quaternion components, each at most 1 in size, and are then
// used as degrees. The pivot's starting turn is therefore almost lost in the first frame.
TEST_F(CameraControllerTest, ARotatedPivotStartsAtTheStoredQuaternionComponents) {
    const glm::quat start = EulerToQuat({30.0f, 45.0f, 10.0f});
    pivot->transform().SetLocalRotation(start);
    world.Frame(1.0 / 60.0);  // no look input
    glm::vec4 a = controller->workingAngles();
    EXPECT_FLOAT_EQ(a.x, start.x);
    EXPECT_FLOAT_EQ(a.y, start.y);
    EXPECT_FLOAT_EQ(a.z, start.z);
    EXPECT_FLOAT_EQ(a.w, start.w);
    // From the first frame on, the pivot holds the Euler rotation of those small angles.
    glm::quat want = EulerToQuat({start.x, start.y, start.z});
    EXPECT_NEAR(std::abs(glm::dot(pivot->transform().localRotation(), want)), 1.0f, 1e-6);
    EXPECT_EQ(controller->restOffset(), rest);
}

// The turn is applied before the camera is needed, so two frames of 2 degrees still add up to 4
// although both fail later on.
TEST_F(CameraControllerTest, AMissingCameraStopsEachCallAndTheNextFrameTriesAgain) {
    GameObject::Destroy(*cam);
    world.Frame(1.0 / 60.0);
    Look(2.0f, 0.0f);
    world.Frame(1.0 / 60.0);
    world.Frame(1.0 / 60.0);
    EXPECT_NEAR(controller->workingAngles().y, 4.0f, 1e-4);  // the steps before the failure ran
    EXPECT_GE(Log::CountContaining("missing reference"), 2u);
}

}  // namespace
}  // namespace tb
