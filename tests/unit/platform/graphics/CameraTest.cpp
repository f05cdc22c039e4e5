/*
 * Checks camera matrices and screen points, the choice of the main camera, scene files that set
 * cameras and meshes, and the life of particles. Objects made with GameObject::Create live in the
 * fixture's world, and the emitter tests that depend on time advance it with world.Frame. The
 * camera tests mostly need no frame, because a camera answers from its current fields and
 * transform when asked. Screen size, time scale and log counts are shared by the whole process, so
 * they are set anew before each test.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleEmitter.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/log/Log.h"
#include "platform/render/CameraMath.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

class CameraTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
        // The expected numbers rest on this size: the screen's middle is (640, 360), and a
        // half-width viewport has the aspect 640 / 720.
        RenderSettings::SetScreenSize({1280, 720});
    }
    World world;
};

TEST_F(CameraTest, ProjectionDerivesFromSettingsUntilReplacedAndResets) {
    Camera& c = GameObject::Create("Cam").AddComponent<Camera>();
    c.viewportWidth = 0.5f;  // 640 x 720
    EXPECT_FLOAT_EQ(c.aspect(), 640.0f / 720.0f);
    EXPECT_EQ(c.projectionMatrix(), PerspectiveLH(60.0f, 640.0f / 720.0f, 0.3f, 1000.0f));
    glm::mat4 custom = c.projectionMatrix() * MirrorX();
    c.SetProjectionMatrix(custom);
    c.fieldOfView = 30.0f;  // a replaced matrix ignores later settings
    EXPECT_EQ(c.projectionMatrix(), custom);
    c.ResetProjectionMatrix();
    // The field of view set while the matrix was replaced was kept, so the reset derives from 30
    // degrees and not from the 60 in force before.
    EXPECT_EQ(c.projectionMatrix(), PerspectiveLH(30.0f, 640.0f / 720.0f, 0.3f, 1000.0f));
}

TEST_F(CameraTest, WorldToCameraFollowsTheTransformUntilReplaced) {
    Camera& c = GameObject::Create("Cam").AddComponent<Camera>();
    c.transform().SetPosition({0, 0, -10});
    glm::vec4 origin = c.worldToCameraMatrix() * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(origin.z, 10.0f, 1e-5);  // in front, down the camera's +Z
    // Twice the identity is no rigid pose, so an equal result can only be the stored matrix and
    // not one derived from the transform.
    glm::mat4 fixed(2.0f);
    c.SetWorldToCameraMatrix(fixed);
    c.transform().SetPosition({5, 5, 5});
    EXPECT_EQ(c.worldToCameraMatrix(), fixed);
    c.ResetWorldToCameraMatrix();
    // The move made while the matrix was replaced counts again after the reset. The quaternion is
    // given w first, so this is no rotation.
    EXPECT_EQ(c.worldToCameraMatrix(), ViewFromPose({5, 5, 5}, glm::quat(1, 0, 0, 0)));
}

TEST_F(CameraTest, WorldToScreenPointPutsTheViewCentreMidScreen) {
    Camera& c = GameObject::Create("Cam").AddComponent<Camera>();
    glm::vec3 mid = c.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(mid.x, 640.0f, 1e-3);
    EXPECT_NEAR(mid.y, 360.0f, 1e-3);
    // z is the distance in front of the camera in world units, not a depth between 0 and 1, and it
    // turns negative for a point behind.
    EXPECT_NEAR(mid.z, 10.0f, 1e-4);
    glm::vec3 right = c.WorldToScreenPoint({1, 1, 10});
    EXPECT_GT(right.x, 640.0f);
    EXPECT_LT(right.y, 360.0f);  // up is towards the top row
    EXPECT_LT(c.WorldToScreenPoint({0, 0, -10}).z, 0.0f);
}

TEST_F(CameraTest, MainIsTheFirstLiveCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // A live camera without the tag must not be picked, though it is the first one made.
    GameObject::Create("Plain").AddComponent<Camera>();
    GameObject& a = GameObject::Create("A");
    a.SetTag("MainCamera");
    Camera& ca = a.AddComponent<Camera>();
    GameObject& b = GameObject::Create("B");
    b.SetTag("MainCamera");
    Camera& cb = b.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &ca);
    // Switching off the object and disabling the component both take a camera out of the running,
    // and the next tagged one takes over without a frame in between.
    a.SetActive(false);
    EXPECT_EQ(Camera::main(), &cb);
    cb.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, SceneFilesSetCamerasAndMeshesAndBadNamesAreReported) {
    const char* good = R"({"objects": [
        {"name": "Cam", "components": [{"type": "Camera", "depth": 2, "clearFlags": "depth", "shadows": "reuse"}]},
        {"name": "Rock", "components": [{"type": "MeshRenderer", "shape": "sphere", "texture": "rock",
                                         "color": [0.5, 0.5, 0.5, 1]}]}]})";
    BuiltScene built = BuildSceneFromText(good, "good.json", "Good", {});
    ASSERT_TRUE(built.ok()) << built.error;
    // Loading has two steps, building from the text and linking into a world, and each can fail
    // with its reason in error.
    ASSERT_TRUE(built.Link(world)) << built.error;
    auto* cam = built.scene->Find("/Cam")->GetComponent<Camera>();
    EXPECT_EQ(cam->depth, 2.0f);
    EXPECT_EQ(cam->clear, CameraClear::Depth);
    EXPECT_EQ(cam->shadows, ViewShadows::Reuse);
    auto* rock = built.scene->Find("/Rock")->GetComponent<MeshRenderer>();
    EXPECT_EQ(rock->shape, MeshShape::Sphere);
    EXPECT_EQ(rock->texture, TextureKind::Rock);

    struct Case {
        const char* component;
        // The value the error must quote, such as torus, not the name of the key that held it.
        const char* field;
    } cases[] = {{R"({"type": "MeshRenderer", "shape": "torus"})", "torus"},
                 {R"({"type": "MeshRenderer", "texture": "marble"})", "marble"},
                 {R"({"type": "Camera", "clearFlags": "skybox"})", "skybox"},
                 {R"({"type": "Camera", "shadows": "soft"})", "soft"}};
    for (const Case& c : cases) {
        std::string text = std::string(R"({"objects": [{"name": "X", "components": [)") + c.component + "]}]}";
        BuiltScene bad = BuildSceneFromText(text, "bad.json", "Bad", {});
        // A bad name may be refused in either step. The short circuit keeps Link from running on a
        // scene that already failed to build.
        bool failed = !bad.ok() || !bad.Link(world);
        ASSERT_TRUE(failed) << c.component;
        EXPECT_NE(bad.error.find(c.field), std::string::npos) << bad.error;
        EXPECT_NE(bad.error.find("bad.json"), std::string::npos) << bad.error;
    }
}

TEST_F(CameraTest, EmittersBirthAtTheirRateAndFreezeWhenTheGameIsPaused) {
    ParticleEmitter& e = GameObject::Create("Marker").AddComponent<ParticleEmitter>();
    e.rate = 10.0f;
    e.lifetime = 100.0f;
    // Sixty frames of 1/60 s make one second, so a rate of 10 gives about 10 particles. The long
    // lifetime keeps them from dying meanwhile, and the tolerance of 1 allows for rounding in the
    // summed time.
    for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60.0);
    EXPECT_NEAR(e.particleCount(), 10, 1);
    Time::SetTimeScale(0.0f);
    int before = e.particleCount();
    for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60.0);
    EXPECT_EQ(e.particleCount(), before);
    Time::SetTimeScale(1.0f);
}

TEST_F(CameraTest, ParticlesGrowAndFadeOverTheirLifeAndThenDie) {
    ParticleEmitter& e = GameObject::Create("Dust").AddComponent<ParticleEmitter>();
    // With no births of its own, the emitter holds just the one particle from Emit, whose age is
    // then known exactly.
    e.rate = 0.0f;
    e.lifetime = 1.0f;
    e.speed = 0.0f;
    e.startSize = 1.0f;
    e.endSize = 3.0f;
    e.Emit(1);
    for (int i = 0; i < 5; ++i) world.Frame(0.1);
    std::vector<Particle> out;
    e.AppendTo(out);
    ASSERT_EQ(out.size(), 1u);
    // Five frames of 0.1 s are half of the 1 s life: the size is 1 + (3 - 1) * 0.5 = 2, and the
    // alpha is halfway down.
    EXPECT_NEAR(out[0].size, 2.0f, 1e-3);
    EXPECT_NEAR(out[0].color.a, 0.5f, 1e-3);
    // Six more frames reach 1.1 s. Five would end at about 1.0 s, where rounding could decide
    // whether the particle still lives.
    for (int i = 0; i < 6; ++i) world.Frame(0.1);
    EXPECT_EQ(e.particleCount(), 0);
}

TEST_F(CameraTest, EmittersStopAtTheirCap) {
    ParticleEmitter& e = GameObject::Create("Spray").AddComponent<ParticleEmitter>();
    e.maxParticles = 7;
    e.Emit(100);
    // No frame has run, so the cap is applied by Emit itself: of 100 asked for, 7 are born and the
    // rest are dropped.
    EXPECT_EQ(e.particleCount(), 7);
}

}  // namespace
}  // namespace tb
