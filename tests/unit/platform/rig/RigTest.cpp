// The camera brain's choice and blends, the free-look rig's orbits and the walker's camera.
#include <gtest/gtest.h>

#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/rig/CameraBrain.h"
#include "platform/rig/FreeLookCamera.h"
#include "platform/rig/LineCast.h"
#include "platform/rig/ThirdPersonCamera.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// Runs small scenes frame by frame and checks where the main camera ends up. SetUp makes a camera
// with a CameraBrain, the tests add virtual cameras or rigs, and World::Frame lets the brain
// choose one and move the real camera, whose position Shown() reads. A change therefore shows only
// after the next Frame. FreeLookTest builds on the same fixture with a car and an orbiting rig.
class RigTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
        GameObject& main = GameObject::Create("Main Camera");
        main.SetTag("MainCamera");
        camera = &main.AddComponent<Camera>();
        brain = &main.AddComponent<CameraBrain>();
        // With no blend a switch is complete after one frame. The blend test raises this once its
        // first camera is showing.
        brain->defaultBlend = 0.0f;
    }
    // The line cast function is held outside the fixture, so an obstacle set by one test would
    // otherwise still be there for the next.
    void TearDown() override { LineCasts::Set({}); }
    // Makes a virtual camera with nothing to follow, so it stays at the given place. The order of
    // calls matters where priorities are equal, since the latest to come alive wins.
    VirtualCamera& Fixed(const std::string& name, glm::vec3 at, int priority) {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition(at);
        VirtualCamera& v = o.AddComponent<VirtualCamera>();
        v.priority = priority;
        return v;
    }
    glm::vec3 Shown() const { return camera->transform().position(); }

    World world;
    // Takes the world in its constructor, so it must stay declared after it.
    InputSystem input{world};
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(RigTest, TheBrainShowsTheHighestPriorityLiveCamera) {
    VirtualCamera& low = Fixed("Low", {1, 0, 0}, 5);
    VirtualCamera& high = Fixed("High", {2, 0, 0}, 20);
    Fixed("Tie", {3, 0, 0}, 5);
    world.Frame(0.02);
    EXPECT_EQ(brain->activeCamera(), &high);
    EXPECT_EQ(Shown(), glm::vec3(2, 0, 0));
    high.SetEnabled(false);
    world.Frame(0.02);
    EXPECT_EQ(Shown(), glm::vec3(3, 0, 0));  // a tie goes to the one that came alive last
    // Switching off and on makes this camera the newest at priority 5, so it now wins the tie it
    // lost a frame earlier.
    low.SetEnabled(false);
    low.SetEnabled(true);
    world.Frame(0.02);
    EXPECT_EQ(brain->activeCamera(), &low);
}

TEST_F(RigTest, ABlendEasesFromTheLastShownPoseOverTheBlendTime) {
    Fixed("A", {0, 0, 0}, 10);
    world.Frame(0.1);
    // Raised only now, so that it is the switch to B that blends.
    brain->defaultBlend = 1.0f;
    Fixed("B", {10, 0, 0}, 20);
    world.Frame(0.1);  // the switch frame shows the start of the blend
    EXPECT_NEAR(Shown().x, 0.0f, 1e-4);
    EXPECT_TRUE(brain->isBlending());
    // Five frames of 0.1 s are half of the 1 s blend. Smoothstep at 0.5 is 3 * 0.25 - 2 * 0.125 =
    // 0.5, which puts x at 5.
    for (int i = 0; i < 5; ++i) world.Frame(0.1);
    EXPECT_NEAR(Shown().x, 5.0f, 1e-3);  // halfway through a smoothstep is the midpoint
    for (int i = 0; i < 5; ++i) world.Frame(0.1);
    EXPECT_NEAR(Shown().x, 10.0f, 1e-4);
    EXPECT_FALSE(brain->isBlending());
}

TEST_F(RigTest, ABlendTimeOfZeroCuts) {
    Fixed("A", {0, 0, 0}, 10);
    world.Frame(0.1);
    Fixed("B", {10, 0, 0}, 20);
    world.Frame(0.1);
    EXPECT_EQ(Shown(), glm::vec3(10, 0, 0));
    EXPECT_FALSE(brain->isBlending());
}

TEST_F(RigTest, TheBrainSetsTheFieldOfViewAndAimsAVirtualCameraAtItsLookAtTarget) {
    VirtualCamera& v = Fixed("V", {0, 0, -10}, 10);
    v.fieldOfView = 40.0f;
    v.lookAt = Ref<GameObject>(&GameObject::Create("Target"));
    v.lookAt->transform().SetPosition({10, 0, 0});
    world.Frame(0.02);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
    glm::vec3 f = camera->transform().forward();
    // From (0, 0, -10) to (10, 0, 0) is (10, 0, 10), which normalised is about (0.707, 0, 0.707).
    EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-4);
}

// Adds a car to follow and a free-look rig with three rings, each given as height and radius. The
// car stands off the origin, so a rig that ignored its position would fail, and damping is off so
// that each pose is reached within one frame.
class FreeLookTest : public RigTest {
protected:
    void SetUp() override {
        // The base part comes first: it makes the camera and brain that show the rig's pose.
        RigTest::SetUp();
        car = &GameObject::Create("Car");
        car->transform().SetPosition({5, 1, 5});
        rig = &GameObject::Create("Rig").AddComponent<FreeLookCamera>();
        rig->SetFollow(car);
        rig->damping = 0.0f;
        rig->topRig = {6, 2};
        rig->middleRig = {3, 8};
        rig->bottomRig = {1, 4};
    }
    GameObject* car = nullptr;
    FreeLookCamera* rig = nullptr;
};

TEST_F(FreeLookTest, TheVerticalAxisRunsFromTheBottomRingThroughTheMiddleToTheTop) {
    // Between rings, height and radius are interpolated: 0.25 is halfway from {1, 4} to {3, 8},
    // giving 2 and 6, and 0.75 is halfway from {3, 8} to {6, 2}, giving 4.5 and 5. Values outside
    // 0 to 1 act as the nearer end.
    struct Case {
        float y, height, radius;
    } cases[] = {{0.0f, 1, 4}, {0.25f, 2, 6}, {0.5f, 3, 8}, {0.75f, 4.5f, 5},
                 {1.0f, 6, 2}, {7.0f, 6, 2},  {-3.0f, 1, 4}};
    for (const Case& c : cases) {
        rig->yAxis = c.y;
        world.Frame(0.02);
        glm::vec3 offset = Shown() - car->transform().position();
        EXPECT_NEAR(offset.y, c.height, 1e-4) << c.y;
        EXPECT_NEAR(-offset.z, c.radius, 1e-4) << c.y;  // heading 0: straight behind
        // The clamped value is written back to the field, so 7 reads as 1 after the frame.
        EXPECT_GE(rig->yAxis, 0.0f);
        EXPECT_LE(rig->yAxis, 1.0f);
    }
}

TEST_F(FreeLookTest, TheHorizontalAxisTurnsAroundTheTargetFromItsOwnHeading) {
    rig->yAxis = 0.5f;
    rig->xAxis = 90.0f;
    world.Frame(0.02);
    glm::vec3 offset = Shown() - car->transform().position();
    EXPECT_NEAR(offset.x, -8.0f, 1e-4);  // a quarter turn: off to the left
    EXPECT_NEAR(offset.z, 0.0f, 1e-4);
    // The car's heading and the axis add up: 90 + 0 puts the rig where 0 + 90 did, at x = -8.
    car->transform().SetEulerAngles({0, 90, 0});  // the car turns right: the rig turns with it
    rig->xAxis = 0.0f;
    world.Frame(0.02);
    offset = Shown() - car->transform().position();
    EXPECT_NEAR(offset.x, -8.0f, 1e-4);
    glm::vec3 f = camera->transform().forward();
    EXPECT_GT(f.x, 0.9f);  // still looking at the car
    // One full turn too many: 450 - 360 = 90, and the wrapped value is stored back in the axis.
    rig->xAxis = 450.0f;
    world.Frame(0.02);
    EXPECT_NEAR(rig->xAxis, 90.0f, 1e-4);
}

TEST_F(FreeLookTest, DampingLagsBehindAMovingTargetAndCatchesUp) {
    rig->damping = 0.5f;
    world.Frame(0.02);
    glm::vec3 start = Shown();
    car->transform().SetPosition(car->transform().position() + glm::vec3(0, 0, 10));
    world.Frame(0.02);
    float moved = Shown().z - start.z;
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(moved, 5.0f);
    // 200 frames of 0.02 s make 4 s, eight times the damping value, enough to close the 10 m gap
    // to within a millimetre.
    for (int i = 0; i < 200; ++i) world.Frame(0.02);
    EXPECT_NEAR(Shown().z - start.z, 10.0f, 1e-3);
}

TEST_F(FreeLookTest, AMissingFollowTargetKeepsTheViewAndSaysSo) {
    world.Frame(0.02);
    glm::vec3 before = Shown();
    GameObject::Destroy(*car);
    world.Frame(0.02);
    world.Frame(0.02);
    EXPECT_EQ(Shown(), before);
    // At least one, as two frames ran without the target and either may report it.
    EXPECT_GE(Log::CountContaining("missing reference"), 1u);
}

TEST_F(RigTest, TheWalkersCameraSitsBehindAndAboveAndIsPulledInByObstacles) {
    GameObject& walker = GameObject::Create("Walker");
    walker.transform().SetEulerAngles({0, 180, 0});  // facing -Z
    ThirdPersonCamera& tp = GameObject::Create("TP").AddComponent<ThirdPersonCamera>();
    tp.target = Ref<GameObject>(&walker);
    tp.damping = 0.0f;
    world.Frame(0.02);
    EXPECT_NEAR(Shown().z, tp.distance, 1e-4);  // behind a walker facing -Z is +Z
    EXPECT_NEAR(Shown().y, tp.height, 1e-4);
    // Stands in for an obstacle on any line: the hit is always one unit from the start, and the
    // far end is ignored.
    LineCasts::Set([](const glm::vec3& from, const glm::vec3&) -> std::optional<LineCastHit> {
        return LineCastHit{from + glm::vec3(0, 0, 1), 1.0f};
    });
    world.Frame(0.02);
    // The camera must stop short of the hit, closer than one unit to the point it looks at.
    EXPECT_LT(glm::distance(Shown(), glm::vec3(0, tp.lookHeight, 0)), 1.0f);
    // With the walker's camera off, even priority 1 is enough. The obstacle is still set, yet the
    // fixed camera shows at exactly its own position.
    tp.SetEnabled(false);
    Fixed("Drive", {0, 50, 0}, 1);
    world.Frame(0.02);
    EXPECT_EQ(Shown(), glm::vec3(0, 50, 0));
}

TEST_F(RigTest, LookDragsTurnTheWalkersCamera) {
    GameObject& walker = GameObject::Create("Walker");
    ThirdPersonCamera& tp = GameObject::Create("TP").AddComponent<ThirdPersonCamera>();
    tp.target = Ref<GameObject>(&walker);
    tp.damping = 0.0f;
    // One unit of axis for one frame turns 90 degrees. The turn is not scaled by the frame time,
    // which would make it only 1.8.
    tp.lookSensitivity = 90.0f;
    input.script().axes["Mouse X"] = 1.0f;
    world.Frame(0.02);
    // Back to zero before the second frame, or the heading would go on to 180 degrees.
    input.script().axes["Mouse X"] = 0.0f;
    world.Frame(0.02);
    EXPECT_NEAR(Shown().x, -tp.distance, 1e-3);  // a quarter turn of heading puts it to the left
}

}  // namespace
}  // namespace tb
