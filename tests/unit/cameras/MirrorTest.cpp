// The mirror's set-up, depth fix and culling switch, against a recording renderer.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "../platform/graphics/RecordingRenderer.h"
#include "cameras/Mirror.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/log/Log.h"
#include "platform/render/CameraMath.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// `system` is built from `world` and `renderer`, and members are initialised in the order they are
// declared, so it has to stay below both.
class MirrorTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
        system.SetSurfaceSize({1000, 500});
        GameObject::Create("Main").AddComponent<Camera>().depth = 0.5f;
        mirrorObject = &GameObject::Create("MirrorCam");
        // The object stays inactive while its parts are added, so a test can still change the
        // camera before its own SetActive(true) sets the mirror going.
        mirrorObject->SetActive(false);
        cam = &mirrorObject->AddComponent<Camera>();
        cam->depth = -3.0f;
        cam->fieldOfView = 50.0f;
        mirror = &mirrorObject->AddComponent<Mirror>();
    }
    // Negates x. On the right of a projection it acts on the view-space point first, so the
    // picture comes out swapped left to right.
    static glm::mat4 Flip() { return glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)); }

    World world;
    test::RecordingRenderer renderer;
    RenderSystem system{world, renderer};
    GameObject* mirrorObject = nullptr;
    Camera* cam = nullptr;
    Mirror* mirror = nullptr;
};

TEST_F(MirrorTest, CreationFlipsTheDefaultProjectionOnceAndForAll) {
    cam->SetProjectionMatrix(glm::mat4(3.0f));  // replaced by the reset
    cam->SetWorldToCameraMatrix(glm::mat4(3.0f));
    mirrorObject->SetActive(true);
    // The aspect 2.0 is the 1000 by 500 surface from SetUp, and 50 is the field of view set there,
    // both as they stood at activation.
    const glm::mat4 want = PerspectiveLH(50.0f, 2.0f, 0.3f, 1000.0f) * Flip();
    EXPECT_EQ(cam->projectionMatrix(), want);
    EXPECT_EQ(cam->worldToCameraMatrix(), ViewFromPose({0, 0, 0}, glm::quat(1, 0, 0, 0)));
    // Later settings do not reach the mirrored projection, not even across re-activation.
    cam->fieldOfView = 90.0f;
    cam->farClipPlane = 20.0f;
    // The aspect drops from 2 to 1, so a projection worked out again after this would no longer
    // equal `want`.
    system.SetSurfaceSize({500, 500});
    mirrorObject->SetActive(false);
    mirrorObject->SetActive(true);
    EXPECT_EQ(cam->projectionMatrix(), want);
}

TEST_F(MirrorTest, DepthBecomesOneAtTheEndOfTheEnablingFrameEachTime) {
    mirrorObject->SetActive(true);
    // Activation alone leaves the depth as it was; the change comes during the frame that follows.
    EXPECT_EQ(cam->depth, -3.0f);
    world.Frame(0.02);
    EXPECT_EQ(cam->depth, 1.0f);
    // The first frame still rendered the mirror at its old depth, before the main camera.
    ASSERT_GE(renderer.views.size(), 2u);
    EXPECT_TRUE(renderer.views[0].invertCulling);
    EXPECT_FALSE(renderer.views[1].invertCulling);

    mirrorObject->SetActive(false);
    // Any value but 1 would do: the final check then passes only if the second activation sets the
    // depth again.
    cam->depth = 7.0f;
    mirrorObject->SetActive(true);
    world.Frame(0.02);
    EXPECT_EQ(cam->depth, 1.0f);
}

TEST_F(MirrorTest, CullingIsInvertedForTheMirrorsRenderOnly) {
    mirrorObject->SetActive(true);
    world.Frame(0.02);
    // An ordinary camera drawn after the mirror shows whether the culling switch is put back in
    // time for the next view.
    GameObject::Create("Late").AddComponent<Camera>().depth = 5.0f;
    renderer.views.clear();
    world.Frame(0.02);
    ASSERT_EQ(renderer.views.size(), 3u);  // main 0.5, mirror 1, late 5
    EXPECT_FALSE(renderer.views[0].invertCulling);
    EXPECT_TRUE(renderer.views[1].invertCulling);
    EXPECT_EQ(renderer.views[1].view.projection, cam->projectionMatrix());
    EXPECT_FALSE(renderer.views[2].invertCulling);
    EXPECT_FALSE(RenderSettings::InvertCulling());
}

TEST_F(MirrorTest, ADisabledMirrorStopsRendering) {
    mirrorObject->SetActive(true);
    world.Frame(0.02);
    mirrorObject->SetActive(false);
    // Views pile up across frames, so the earlier ones are dropped before counting.
    renderer.views.clear();
    world.Frame(0.02);
    ASSERT_EQ(renderer.views.size(), 1u);
    EXPECT_FALSE(renderer.views[0].invertCulling);
}

TEST_F(MirrorTest, WithoutACameraTheMirrorDoesNothingAndSaysNothing) {
    GameObject& o = GameObject::Create("Bare");
    o.AddComponent<Mirror>();
    world.Frame(0.02);
    world.Frame(0.02);
    EXPECT_EQ(Log::CountContaining("Mirror"), 0u);
    EXPECT_FALSE(RenderSettings::InvertCulling());
}

}  // namespace
}  // namespace tb
